#include "export/text.h"

#include <cstdlib>

#include "board/rules.h"
#include "convert/transcode.h"

namespace kumiban {
namespace {

// The Shift-JIS (CP932) form of every character of the fixed words.
struct JisChar {
    char32_t code;
    unsigned char lead, trail;
};
constexpr JisChar kJis[] = {
    {U'１', 0x82, 0x50}, {U'２', 0x82, 0x51}, {U'３', 0x82, 0x52}, {U'４', 0x82, 0x53}, {U'５', 0x82, 0x54},
    {U'６', 0x82, 0x55}, {U'７', 0x82, 0x56}, {U'８', 0x82, 0x57}, {U'９', 0x82, 0x58}, {U'一', 0x88, 0xEA},
    {U'二', 0x93, 0xF1}, {U'三', 0x8E, 0x4F}, {U'四', 0x8E, 0x6C}, {U'五', 0x8C, 0xDC}, {U'六', 0x98, 0x5A},
    {U'七', 0x8E, 0xB5}, {U'八', 0x94, 0xAA}, {U'九', 0x8B, 0xE3}, {U'歩', 0x95, 0xE0}, {U'香', 0x8D, 0x81},
    {U'桂', 0x8C, 0x6A}, {U'銀', 0x8B, 0xE2}, {U'金', 0x8B, 0xE0}, {U'角', 0x8A, 0x70}, {U'飛', 0x94, 0xF2},
    {U'玉', 0x8B, 0xCA}, {U'と', 0x82, 0xC6}, {U'成', 0x90, 0xAC}, {U'馬', 0x94, 0x6E}, {U'龍', 0x97, 0xB4},
    {U'同', 0x93, 0xAF}, {U'　', 0x81, 0x40}, {U'打', 0x91, 0xC5}, {U'不', 0x95, 0x73}, {U'右', 0x89, 0x45},
    {U'左', 0x8D, 0xB6}, {U'直', 0x92, 0xBC}, {U'上', 0x8F, 0xE3}, {U'引', 0x88, 0xF8}, {U'寄', 0x8A, 0xF1},
    {U'▲', 0x81, 0xA3},  {U'△', 0x81, 0xA2},  {U'開', 0x8A, 0x4A}, {U'始', 0x8E, 0x6E}, {U'日', 0x93, 0xFA},
    {U'時', 0x8E, 0x9E}, {U'：', 0x81, 0x46}, {U'手', 0x8E, 0xE8}, {U'合', 0x8D, 0x87}, {U'割', 0x8A, 0x84},
    {U'平', 0x95, 0xBD}, {U'先', 0x90, 0xE6}, {U'後', 0x8C, 0xE3}, {U'数', 0x90, 0x94}, {U'指', 0x8E, 0x77},
    {U'消', 0x8F, 0xC1}, {U'費', 0x94, 0xEF}, {U'間', 0x8A, 0xD4}, {U'ま', 0x82, 0xDC}, {U'で', 0x82, 0xC5},
    {U'勝', 0x8F, 0x9F}, {U'ち', 0x82, 0xBF}, {U'投', 0x93, 0x8A}, {U'了', 0x97, 0xB9}, {U'の', 0x82, 0xCC},
};

// The code point of the UTF-8 sequence at text[at], and its length.
char32_t DecodeUtf8(std::string_view text, std::size_t at, std::size_t& length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char b = byte(0);
    length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (length == 1) return b;
    char32_t code = b & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) code = code << 6 | (byte(i) & 0x3F);
    return code;
}

constexpr bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool IsSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsSjisTrail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }
bool IsSjisSingle(unsigned char c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF); }

Word MakeWord(std::string_view utf8, Encoding e) {
    const std::string text = Encode(utf8, e);
    if (text.size() > sizeof Word::bytes) std::abort();  // the writers' words fit 8 bytes
    Word w;
    text.copy(w.bytes, text.size());
    w.size = static_cast<std::uint8_t>(text.size());
    return w;
}

MoveWords MakeMoveWords(Encoding e) {
    MoveWords w;
    for (int i = 0; i < 10; ++i) {
        w.file[i] = MakeWord(FileName(i), e);
        w.rank[i] = MakeWord(RankName(i), e);
    }
    for (Cell code = 0; code < 16; ++code) w.piece[code] = MakeWord(PieceName(code), e);
    w.same = MakeWord("同", e);
    w.wideSpace = MakeWord("　", e);
    w.drop = MakeWord("打", e);
    w.promote = MakeWord("成", e);
    w.noPromote = MakeWord("不成", e);
    w.mark[First] = MakeWord(SideMark(First), e);
    w.mark[Second] = MakeWord(SideMark(Second), e);
    return w;
}

}  // namespace

std::string Encode(std::string_view utf8, Encoding encoding) {
    if (encoding == Encoding::Utf8) return std::string(utf8);
    std::string out;
    for (std::size_t at = 0, length = 0; at < utf8.size(); at += length) {
        const char32_t code = DecodeUtf8(utf8, at, length);
        if (code < 0x80) {
            out += static_cast<char>(code);
            continue;
        }
        const JisChar* found = nullptr;
        for (const JisChar& c : kJis)
            if (c.code == code) found = &c;
        if (!found) std::abort();  // a fixed word outside the table: the table must grow with the words
        out += static_cast<char>(found->lead);
        out += static_cast<char>(found->trail);
    }
    return out;
}

const MoveWords& MoveWordsIn(Encoding encoding) {
    static const MoveWords words[2] = {MakeMoveWords(Encoding::Sjis), MakeMoveWords(Encoding::Utf8)};
    return words[encoding == Encoding::Sjis ? 0 : 1];
}

NameText NameIn(std::string_view sjis, Encoding encoding) {
    NameText name;
    if (encoding == Encoding::Utf8) {
        const std::string utf8 = ShiftJisAsUtf8(sjis);
        for (std::size_t at = 0; at < utf8.size(); ++at) {
            const unsigned char c = static_cast<unsigned char>(utf8[at]);
            // C0 and C1 control characters (a system's CP932 may give U+0080 for the byte 0x80).
            const bool c1 = c == 0xC2 && at + 1 < utf8.size() && static_cast<unsigned char>(utf8[at + 1]) < 0xA0;
            if (IsControl(c) || c1) {
                name.text += "\xEF\xBF\xBD";
                name.replaced = true;
                at += c1;
            } else {
                name.text += utf8[at];
            }
        }
        // ShiftJisAsUtf8 gives U+FFFD only for bytes that do not decode: CP932 has no character of its own for it.
        if (name.text.find("\xEF\xBF\xBD") != std::string::npos) name.replaced = true;
        return name;
    }
    for (std::size_t at = 0; at < sjis.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(sjis[at]);
        if (IsSjisSingle(c)) {
            name.text += sjis[at];
        } else if (IsSjisLead(c) && at + 1 < sjis.size() && IsSjisTrail(static_cast<unsigned char>(sjis[at + 1]))) {
            name.text += sjis.substr(at++, 2);
        } else {
            name.text += '?';
            name.replaced = true;
        }
    }
    return name;
}

}  // namespace kumiban
