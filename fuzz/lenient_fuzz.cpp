#include <cstdint>

#include "fuzz/fuzz_target.h"
#include "fuzz/lenient_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return kumiban::fuzz::RunCheck("lenient", kumiban::fuzz::CheckLenientFile, data, size);
}
