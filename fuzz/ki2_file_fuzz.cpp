#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/ki2_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string fault = kumiban::fuzz::CheckKi2File({reinterpret_cast<const char*>(data), size});
    if (!fault.empty()) {
        std::fprintf(stderr, "ki2_file: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
