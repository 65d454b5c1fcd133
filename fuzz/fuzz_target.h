#pragma once
// The body of every fuzz target: the check's fault, if it finds one, on standard error behind the
// target's name, and an abort that libFuzzer keeps the input of.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace kumiban::fuzz {

inline int RunCheck(const char* target, std::string (*check)(std::string_view), const std::uint8_t* data,
                    std::size_t size) {
    const std::string fault = check({reinterpret_cast<const char*>(data), size});
    if (!fault.empty()) {
        std::fprintf(stderr, "%s: %s\n", target, fault.c_str());
        std::abort();
    }
    return 0;
}

}  // namespace kumiban::fuzz
