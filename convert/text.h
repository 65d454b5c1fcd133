#pragma once
// Byte-wise text helpers over a line. A line's text ends at its first NUL.
#include <cstddef>
#include <string_view>

namespace kumiban {

// Offset of the first occurrence of pattern at or after start, or 0 when there is none (a match at
// offset 0 cannot be told from no match; callers search from offset 2 or more).
inline std::size_t FindTextFrom(std::string_view text, std::size_t start, std::string_view pattern) {
    const std::size_t at = text.find(pattern, start);
    return at == std::string_view::npos ? 0 : at;
}

// Shift-JIS literals that the reader looks for: the beginnings of the header lines and of the result
// line, the marks before the two sides' moves, and the words of a result and of a handicap.
namespace lit {
inline constexpr std::string_view DateLine = "\x8A\x4A\x8E\x6E\x93\xFA\x8E\x9E\x81\x46";    // 開始日時：
inline constexpr std::string_view FirstLine = "\x90\xE6\x8E\xE8\x81\x46";                   // 先手：
inline constexpr std::string_view SecondLine = "\x8C\xE3\x8E\xE8\x81\x46";                  // 後手：
inline constexpr std::string_view HandicapLine = "\x8E\xE8\x8D\x87\x8A\x84\x81\x46";        // 手合割：
inline constexpr std::string_view ResultLine = "\x82\xDC\x82\xC5";                          // まで
inline constexpr std::string_view FirstMark = "\x81\xA3";                                   // ▲
inline constexpr std::string_view SecondMark = "\x81\xA2";                                  // △
inline constexpr std::string_view FirstWins = "\x90\xE6\x8E\xE8\x82\xCC\x8F\x9F\x82\xBF";   // 先手の勝ち
inline constexpr std::string_view SecondWins = "\x8C\xE3\x8E\xE8\x82\xCC\x8F\x9F\x82\xBF";  // 後手の勝ち
inline constexpr std::string_view EvenGame = "\x95\xBD\x8E\xE8";                            // 平手 (no handicap)
}  // namespace lit

}  // namespace kumiban
