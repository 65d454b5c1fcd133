#include <cstdint>

#include "fuzz/fuzz_target.h"
#include "fuzz/ki2_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return kumiban::fuzz::RunCheck("ki2_file", kumiban::fuzz::CheckKi2File, data, size);
}
