#include "convert/lenient_moves.h"

#include "board/sjis.h"
#include "convert/result_words.h"
#include "convert/sjis_chars.h"

namespace kumiban {
namespace {

using sjis::At;
using sjis::CharWidth;
using sjis::DigitAt;

// Characters of the other spellings (Shift-JIS, two bytes each unless said).
namespace alt {
inline constexpr std::string_view King = "\x89\xA4";        // 王
inline constexpr std::string_view PromSilver = "\x91\x53";  // 全
inline constexpr std::string_view PromKnight = "\x8C\x5C";  // 圭
inline constexpr std::string_view PromLance = "\x88\xC7";   // 杏
}  // namespace alt

constexpr std::string_view kMarks[] = {"\x81\xA3", "\x81\xA2", "\x81\xA5", "\x81\xA4"};  // ▲ △ ▼ ▽

void Append(std::string& out, Token t) {
    out += static_cast<char>(t.lead);
    out += static_cast<char>(t.trail);
}

// The piece names that stand for the parser's: 王 → 玉, 全 → 成銀, 圭 → 成桂, 杏 → 成香.
struct Spelling {
    std::string_view written;
    Token promote;  // 成 in front, or {0, 0}
    Token name;
};
constexpr Spelling kSpellings[] = {
    {alt::King, {0, 0}, tok::Names[7]},
    {alt::PromSilver, tok::Promote, tok::Names[3]},
    {alt::PromKnight, tok::Promote, tok::Names[2]},
    {alt::PromLance, tok::Promote, tok::Names[1]},
};

bool IsSpace(std::string_view s, std::size_t at) {
    return s[at] == ' ' || s[at] == '\t' || s[at] == '\r' || s[at] == '\n' || At(s, at, tok::WideSpace);
}

int RankNumeralAt(std::string_view s, std::size_t at) {
    for (int i = 0; i < 9; ++i)
        if (At(s, at, tok::Ranks[i])) return i + 1;
    return 0;
}

}  // namespace

std::size_t FindMark(std::string_view line, std::size_t from) {
    for (std::size_t at = from; at < line.size(); at += CharWidth(line, at)) {
        if (line[at] != kMarks[0][0] || at + 1 == line.size()) continue;
        for (std::string_view mark : kMarks)
            if (line[at + 1] == mark[1]) return at;
    }
    return std::string_view::npos;
}

LenientMove ReadLenientMove(std::string_view text) {
    LenientMove m;
    std::size_t at = 0;
    while (at < text.size() && IsSpace(text, at)) at += CharWidth(text, at);
    std::size_t end = at;  // behind the last character that is no space
    for (std::size_t i = at; i < text.size(); i += CharWidth(text, i))
        if (!IsSpace(text, i)) end = i + CharWidth(text, i);
    text = text.substr(0, end);

    if (const ResultWord* r = ResultWordAt(text.substr(at))) {
        m.ends = true;
        m.winner = r->winner;
        return m;
    }

    // The destination: 同, or a file and a rank.
    if (At(text, at, tok::Same)) {
        m.same = true;
        Append(m.text, tok::Same);
        at += 2;
        while (at < text.size() && IsSpace(text, at)) at += CharWidth(text, at);
    } else if (at < text.size()) {
        std::size_t w = 0;
        if (const int file = DigitAt(text, at, w)) {
            m.toFile = file;
            Append(m.text, tok::Files[file - 1]);
            at += w;
        } else {
            const std::size_t n = CharWidth(text, at);
            m.text += text.substr(at, n);
            at += n;
        }
        if (const int rank = RankNumeralAt(text, at)) {
            m.toRank = rank;
            Append(m.text, tok::Ranks[rank - 1]);
            at += 2;
        } else if (const int digit = at < text.size() ? DigitAt(text, at, w) : 0) {
            m.toRank = digit;
            Append(m.text, tok::Ranks[digit - 1]);
            at += w;
        } else if (at < text.size()) {
            const std::size_t n = CharWidth(text, at);
            m.text += text.substr(at, n);
            at += n;
        }
        if (!m.toFile || !m.toRank) m.toFile = m.toRank = 0;
    }

    // The piece, in another spelling.
    for (const Spelling& s : kSpellings)
        if (At(text, at, s.written)) {
            if (s.promote.lead) Append(m.text, s.promote);
            Append(m.text, s.name);
            at += 2;
            break;
        }

    // The rest as it stands, but for a source (77) behind the move.
    for (; at < text.size(); at += CharWidth(text, at)) {
        if (text[at] == '(' && at + 3 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9' &&
            text[at + 2] >= '1' && text[at + 2] <= '9' && text[at + 3] == ')') {
            m.fromFile = text[at + 1] - '0';
            m.fromRank = text[at + 2] - '0';
            at += 3;
            continue;
        }
        m.text += text.substr(at, CharWidth(text, at));
    }
    const std::string_view written = m.text;
    m.promotes = written.size() >= 2 && At(written, written.size() - 2, tok::Promote) &&
                 !(written.size() >= 4 && At(written, written.size() - 4, tok::Not));
    return m;
}

}  // namespace kumiban
