#include <cstdint>

#include "fuzz/csa_check.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return kumiban::fuzz::RunCheck("csa", kumiban::fuzz::CheckCsaFile, data, size);
}
