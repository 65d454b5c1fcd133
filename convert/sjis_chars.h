#pragma once
// The Shift-JIS characters of a record's text as the lenient readers step through them: a character's
// width, the words and tokens a position begins with, and the digits of a square.
#include <cstddef>
#include <string_view>

#include "board/sjis.h"

namespace kumiban::sjis {

// 2 for a lead byte whose trail byte is there, else 1.
inline std::size_t CharWidth(std::string_view s, std::size_t at) {
    return SjisWidth(static_cast<unsigned char>(s[at])) == 2 && at + 1 < s.size() ? 2 : 1;
}

inline bool At(std::string_view s, std::size_t at, std::string_view what) {
    return at <= s.size() && s.substr(at).starts_with(what);
}
inline bool At(std::string_view s, std::size_t at, Token t) {
    return at + 2 <= s.size() && static_cast<unsigned char>(s[at]) == t.lead &&
           static_cast<unsigned char>(s[at + 1]) == t.trail;
}

// The two bytes at `at` as one number, lead byte first; 0 where there are not two.
inline unsigned CodeAt(std::string_view s, std::size_t at) {
    return at + 1 < s.size() ? static_cast<unsigned char>(s[at]) << 8 | static_cast<unsigned char>(s[at + 1]) : 0;
}

// A digit 1..9, half-width or full-width (１ is 0x8250): its value (0 for none) and width.
inline int DigitAt(std::string_view s, std::size_t at, std::size_t& width) {
    if (at < s.size() && s[at] >= '1' && s[at] <= '9') return width = 1, s[at] - '0';
    const unsigned code = CodeAt(s, at);
    if (code >= 0x8250 && code <= 0x8258) return width = 2, static_cast<int>(code - 0x824F);
    return 0;
}

}  // namespace kumiban::sjis
