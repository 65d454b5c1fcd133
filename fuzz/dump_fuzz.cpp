#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "convert/batch_run.h"
#include "fuzz/dump_check.h"
#include "fuzz/fuzz_target.h"

namespace {

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Converts the sample games and writes inputs that dump the first 1, 2, 4 .. of them into folder.
void WriteSeeds(const std::string& folder) {
    const std::string out = folder + "/samples.mix";
    kumiban::GameState state;
    kumiban::RunBatchConversion(std::string(KUMIBAN_SOURCE_DIR) + "/samples/ki2/*.ki2", out, state);
    const std::string list = Slurp(out), moves = Slurp(kumiban::MoveFilePath(out));
    std::filesystem::remove(out);
    std::filesystem::remove(kumiban::MoveFilePath(out));
    if (list.size() < 40) return;
    const std::size_t games = (list.size() - 40) / 40;
    for (std::size_t n = 1; n <= games && 40 + 40 * n <= 0xFFFF; n *= 2) {
        std::string head = list.substr(0, 40 + 40 * n);
        for (int i = 0; i < 4; ++i) head[i] = static_cast<char>(n >> (8 * i));
        for (bool usi : {false, true})
            std::ofstream(folder + "/games" + std::to_string(n) + (usi ? "usi" : ""), std::ios::binary)
                << kumiban::fuzz::SeedInput(head, std::string_view(moves).substr(0, 512 * n), usi);
    }
}

}  // namespace

// With KUMIBAN_WRITE_SEEDS set to a folder, writes seed inputs there before fuzzing.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* folder = std::getenv("KUMIBAN_WRITE_SEEDS")) WriteSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return kumiban::fuzz::RunCheck("dump", kumiban::fuzz::CheckDump, data, size);
}
