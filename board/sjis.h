#pragma once
// Shift-JIS tokens of the KI2 notation. Every literal is compared byte for byte.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kumiban {

struct Token {
    unsigned char lead, trail;

    constexpr unsigned Code() const { return lead << 8 | trail; }
};

namespace tok {
inline constexpr Token Same{0x93, 0xAF};       // 同
inline constexpr Token WideSpace{0x81, 0x40};  // 　
inline constexpr Token Promote{0x90, 0xAC};    // 成
inline constexpr Token Tokin{0x82, 0xC6};      // と
inline constexpr Token Horse{0x94, 0x6E};      // 馬
inline constexpr Token Dragon{0x97, 0xB4};     // 龍
inline constexpr Token DragonAlt{0x97, 0xB3};  // 竜
inline constexpr Token Drop{0x91, 0xC5};       // 打
inline constexpr Token Right{0x89, 0x45};      // 右
inline constexpr Token Left{0x8D, 0xB6};       // 左
inline constexpr Token Straight{0x92, 0xBC};   // 直
inline constexpr Token Up{0x8F, 0xE3};         // 上
inline constexpr Token Back{0x88, 0xF8};       // 引
inline constexpr Token Sideways{0x8A, 0xF1};   // 寄
inline constexpr Token Go{0x8D, 0x73};         // 行
inline constexpr Token Not{0x95, 0x73};        // 不 (of 不成)

// 歩香桂銀金角飛玉: piece kinds 1..8 by position.
inline constexpr Token Names[8] = {{0x95, 0xE0}, {0x8D, 0x81}, {0x8C, 0x6A}, {0x8B, 0xE2},
                                   {0x8B, 0xE0}, {0x8A, 0x70}, {0x94, 0xF2}, {0x8B, 0xCA}};
// １..９
inline constexpr Token Files[9] = {{0x82, 0x50}, {0x82, 0x51}, {0x82, 0x52}, {0x82, 0x53}, {0x82, 0x54},
                                   {0x82, 0x55}, {0x82, 0x56}, {0x82, 0x57}, {0x82, 0x58}};
// 一二三四五六七八九
inline constexpr Token Ranks[9] = {{0x88, 0xEA}, {0x93, 0xF1}, {0x8E, 0x4F}, {0x8E, 0x6C}, {0x8C, 0xDC},
                                   {0x98, 0x5A}, {0x8E, 0xB5}, {0x94, 0xAA}, {0x8B, 0xE3}};
}  // namespace tok

// A few tokens, each with a value, in 16 slots: a multiplier that gives every token a slot of its own is
// found when the table is made, so that a lookup is one multiplication and one comparison.
struct TokenTable {
    struct Entry {
        Token token;
        int value;
    };
    unsigned multiplier = 0;
    std::array<unsigned, 16> codes{};
    std::array<int, 16> values{};

    static constexpr int Slot(unsigned code, unsigned multiplier) { return (code * multiplier & 0xFFFF) >> 12; }

    template <std::size_t N>
    static constexpr TokenTable Of(const Entry (&entries)[N]) {
        static_assert(N <= 16);
        for (unsigned multiplier = 1; multiplier < 0x10000; multiplier += 2) {
            TokenTable table{multiplier};
            table.codes.fill(~0u);  // no two-byte code
            bool apart = true;
            for (const Entry& e : entries) {
                const int slot = Slot(e.token.Code(), multiplier);
                apart = apart && table.codes[slot] == ~0u;
                table.codes[slot] = e.token.Code(), table.values[slot] = e.value;
            }
            if (apart) return table;
        }
        throw "no multiplier sets these tokens apart";
    }

    // The value of the token with this code (a Cursor's Peek), or `none`.
    constexpr int Find(unsigned code, int none) const {
        const int slot = Slot(code, multiplier);
        return codes[slot] == code ? values[slot] : none;
    }
};

// First bytes of the modifier words 右 左 直 上 引 寄 行: where the text holds none of them, no modifier
// follows and the word lists need not be tried.
inline constexpr auto kModifierLead = [] {
    std::array<bool, 256> lead{};
    for (Token t : {tok::Right, tok::Left, tok::Straight, tok::Up, tok::Back, tok::Sideways, tok::Go})
        lead[t.lead] = true;
    return lead;
}();

// Width of the Shift-JIS character that starts with byte b: 1, 2, or 0 (not a character; ends a scan).
constexpr int SjisWidth(unsigned char b) {
    if ((b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF)) return 1;
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) return 2;
    return 0;
}

// A read position in a move text. The text ends at its line's NUL: nothing at or past the end matches,
// however far the position has been moved on.
struct Cursor {
    std::string_view text;
    std::size_t pos = 0;

    // The two bytes at the position as one number, lead byte first; 0 (no token's) at the end.
    unsigned Peek() const {
        if (pos + 2 > text.size()) return 0;
        std::uint16_t two;  // one load, not two
        std::memcpy(&two, text.data() + pos, 2);
        if constexpr (std::endian::native == std::endian::little) two = static_cast<std::uint16_t>(two << 8 | two >> 8);
        return two;
    }
    bool At(Token t) const { return Peek() == t.Code(); }
    bool Take(Token t) {
        if (!At(t)) return false;
        pos += 2;
        return true;
    }
    void Skip() { pos += 2; }
    bool AtModifier() const { return pos < text.size() && kModifierLead[static_cast<unsigned char>(text[pos])]; }
};

}  // namespace kumiban
