#pragma once
// Where a path's folder part ends, by the rules of each kind of file system. Both rules are built
// everywhere so that each can be tested anywhere; the platform layer picks its own.
#include <string>
#include <string_view>

namespace kumiban {

namespace posix_paths {
// Everything up to and including the last '/'; file names are the file system's own bytes.
std::string GetDirectoryPrefix(std::string_view pattern);
bool SeparatorInLastTwoBytes(std::string_view path);
}  // namespace posix_paths

namespace windows_paths {
// Everything up to and including the last backslash or '/' that starts a Shift-JIS character (the
// second byte of 表 or ソ is no separator); the walk ends at a byte that starts no character. At most
// 259 bytes.
std::string GetDirectoryPrefix(std::string_view pattern);
// Whether a separator starts a character among the last two bytes (walked as above).
bool SeparatorInLastTwoBytes(std::string_view path);
// Whether the system would change the name: a last byte that is a space or a dot.
bool EndsInSpaceOrDot(std::string_view path);
// Whether a long name matches a pattern as the system's enumeration matches names: "*.*" is "*", a
// "*" before a "." matches up to the name's last dot, a "?" also matches nothing before a dot or at
// the end, a "." before "?" or "*" also matches the end of the name, and a pattern that ended in a
// dot matches names without one. Characters are compared as given (the caller folds their case).
bool LongNameMatches(std::u16string_view pattern, std::u16string_view name);
}  // namespace windows_paths

}  // namespace kumiban
