#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "fuzz/batch_check.h"
#include "fuzz/fuzz_target.h"

namespace {

// Batches of 1, 3, 28 and 100 of the bundled games.
void WriteSeeds(const std::string& folder) {
    std::vector<std::filesystem::path> games;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KUMIBAN_SOURCE_DIR) + "/samples/ki2"))
        games.push_back(entry.path());
    std::sort(games.begin(), games.end());
    for (std::size_t n : {1, 3, 28, 100}) {
        std::string batch;
        for (std::size_t i = 0; i < n; ++i) {
            if (i) batch += kumiban::fuzz::kFileBreak;
            batch += kumiban::fuzz::Slurp(games[i % games.size()].string());
        }
        std::ofstream(folder + "/batch" + std::to_string(n), std::ios::binary) << batch;
    }
}

}  // namespace

// With KUMIBAN_WRITE_SEEDS set to a folder, writes seed inputs there before fuzzing.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* folder = std::getenv("KUMIBAN_WRITE_SEEDS")) WriteSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return kumiban::fuzz::RunCheck("batch", kumiban::fuzz::CheckBatch, data, size);
}
