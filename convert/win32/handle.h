#pragma once
// Small helpers shared by the Win32 side of the platform layer.
#include <windows.h>

#include <string>

#include "convert/platform.h"

namespace kumiban {

// A folder as the Win32 calls take it: the path to open names in (as given, so relative to the current
// folder), and its full system name ("\??\C:\games\"), in which a renamed file's new name is given.
struct Folder::Native {
    std::wstring open, system;
};

namespace win32 {

inline SystemError LastError() { return {static_cast<int>(GetLastError())}; }

inline FileId IdOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow, true};
}

inline HANDLE AsHandle(const Handle& handle) { return reinterpret_cast<HANDLE>(handle.Get()); }
inline Handle Own(HANDLE handle) { return Handle(reinterpret_cast<std::intptr_t>(handle)); }

// The longest path the calls take without the \\?\ form: MAX_PATH with the NUL.
inline constexpr std::size_t kMaxPath = MAX_PATH - 1;

}  // namespace win32
}  // namespace kumiban
