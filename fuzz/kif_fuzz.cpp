#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/kif_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string fault = kumiban::fuzz::CheckKifFile({reinterpret_cast<const char*>(data), size});
    if (!fault.empty()) {
        std::fprintf(stderr, "kif: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
