#pragma once
// Where a pattern's directory part ends. The rule of this build's file system is GetDirectoryPrefix;
// both rules are always built so that each can be tested anywhere.
#include <string>
#include <string_view>

namespace kumiban {

namespace posix_paths {
// Everything up to and including the last '/'; file names are the file system's own bytes.
std::string GetDirectoryPrefix(std::string_view pattern);
}  // namespace posix_paths

namespace windows_paths {
// Everything up to and including the last backslash that starts a Shift-JIS character (the second byte
// of 表 or ソ is no separator); the walk ends at a byte that starts no character. At most 259 bytes.
std::string GetDirectoryPrefix(std::string_view pattern);
}  // namespace windows_paths

inline std::string GetDirectoryPrefix(std::string_view pattern) {
#ifdef _WIN32
    return windows_paths::GetDirectoryPrefix(pattern);
#else
    return posix_paths::GetDirectoryPrefix(pattern);
#endif
}

}  // namespace kumiban
