#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "fuzz/fuzz_target.h"
#include "fuzz/parse_move_check.h"

// With KUMIBAN_WRITE_SEEDS set to a folder, writes one input per real move there before fuzzing.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const auto& positions = kumiban::fuzz::SamplePositions();
    if (const char* folder = std::getenv("KUMIBAN_WRITE_SEEDS")) {
        for (std::size_t i = 0; i < positions.size(); i += 7)
            std::ofstream(std::string(folder) + "/move" + std::to_string(i), std::ios::binary)
                << kumiban::fuzz::SeedInput(i);
        int n = 0;
        for (const std::string& seed : kumiban::fuzz::MendSeeds())
            std::ofstream(std::string(folder) + "/mend" + std::to_string(n++), std::ios::binary) << seed;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return kumiban::fuzz::RunCheck("parse_move", kumiban::fuzz::CheckParseMove, data, size);
}
