// Paths on Windows are the ANSI code page's bytes as the user gave them: the folder part ends at the
// last backslash or '/' that starts a character, and a path is shown as the text that code page makes
// of it (the backslash, a separator, as itself). Names the listing gives are UTF-8, matched by their
// long name and compared without regard to case.
#include <windows.h>

#include "convert/path_rules.h"
#include "convert/platform.h"
#include "convert/utf8.h"
#include "convert/win32/handle.h"
#include "convert/win32/text.h"

namespace kumiban {
namespace {

std::u16string Folded(std::wstring wide) {
    if (!wide.empty()) CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return std::u16string(wide.begin(), wide.end());
}

}  // namespace

std::string GetDirectoryPrefix(std::string_view pattern) { return windows_paths::GetDirectoryPrefix(pattern); }

bool UnfitOutputName(std::string_view path) {
    return windows_paths::SeparatorInLastTwoBytes(path) || windows_paths::EndsInSpaceOrDot(path);
}

// "C:x.mix" names x.mix in the current folder of drive C:, which the system knows and the run does not.
std::string FullOutputPath(std::string_view path) {
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const bool driveRelative =
        path.size() > 2 && isLetter(path[0]) && path[1] == ':' && path[2] != '\\' && path[2] != '/';
    if (!driveRelative) return std::string(path);
    const std::string given(path);
    char full[MAX_PATH];
    const DWORD size = GetFullPathNameA(given.c_str(), sizeof full, full, nullptr);
    return size > 0 && size < sizeof full ? std::string(full, size) : given;
}

// The order the system's listing gives.
NameList::Order ListingOrder() { return NameList::Order::AsAdded; }

// Character by character, so that a byte that starts no character of the code page is shown as \xHH
// and the rest still reads.
std::string DisplayPath(std::string_view path) {
    std::string out;
    for (std::size_t i = 0; i < path.size();) {
        const std::size_t n = IsDBCSLeadByte(static_cast<BYTE>(path[i])) && i + 1 < path.size() ? 2 : 1;
        wchar_t wide[2];
        const int units =
            MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path.data() + i, static_cast<int>(n), wide, 2);
        if (units > 0) {
            out += EscapeForDisplay(win32::Utf8FromWide({wide, static_cast<std::size_t>(units)}));
            i += n;
        } else {
            out += EscapeForDisplay(path.substr(i, 1));  // no UTF-8 begins with such a byte alone: \xHH
            i += 1;
        }
    }
    return out;
}

std::string DisplayName(std::string_view name) { return EscapeForDisplay(name); }

bool PatternMatches(std::string_view pattern, std::string_view name) {
    return windows_paths::LongNameMatches(Folded(win32::WideFromAnsi(pattern)), Folded(win32::WideFromUtf8(name)));
}

std::string ListedName(std::string_view name) { return win32::Utf8FromWide(win32::WideFromAnsi(name)); }

bool SameName(std::string_view a, std::string_view b) {
    const std::wstring wa = win32::WideFromUtf8(a), wb = win32::WideFromUtf8(b);
    return CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(), static_cast<int>(wb.size()), TRUE) ==
           CSTR_EQUAL;
}

}  // namespace kumiban
