#include <cstdint>

#include "fuzz/fuzz_target.h"
#include "fuzz/kif_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return kumiban::fuzz::RunCheck("kif", kumiban::fuzz::CheckKifFile, data, size);
}
