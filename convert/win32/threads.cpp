#include "convert/threads.h"

#include <windows.h>

#include <bit>
#include <climits>
#include <thread>

namespace kumiban {

int UsableCores() {
    DWORD_PTR process = 0, system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0)
        return std::popcount(static_cast<unsigned long long>(process));
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 && n < INT_MAX ? static_cast<int>(n) : 1;
}

void TakeOwnFileTable(const Folder&) {}

}  // namespace kumiban
