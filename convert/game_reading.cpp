#include "convert/game_reading.h"

#include <climits>
#include <cstring>

#include "board/rules.h"
#include "board/sjis.h"
#include "convert/lenient_moves.h"

namespace kumiban {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One "%d": leading white space, an optional sign, at least one digit. False when there is no number or
// it does not fit 32 bits; pos is then meaningless.
bool ScanInt(std::string_view text, std::size_t& pos, int32_t& out) {
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    if (pos >= text.size() || !IsDigit(text[pos])) return false;
    int64_t value = 0;
    const int64_t limit = negative ? -int64_t{INT32_MIN} : INT32_MAX;
    bool fits = true;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        value = value * 10 + (text[pos] - '0');
        if (value > limit) {
            fits = false;
            value = limit;  // keep consuming digits without overflowing
        }
    }
    if (!fits) return false;
    out = static_cast<int32_t>(negative ? -value : value);
    return true;
}

// A character of a written date, one or two bytes: a digit (half-width or full-width), a separator, a
// word (年 月 日 元), or anything else.
struct DateChar {
    enum Kind : std::uint8_t { Digit, Slash, Dash, Dot, Year, Month, Day, First, Space, Other, End } kind;
    int digit = 0;
    std::size_t width = 1;
};

DateChar DateCharAt(std::string_view s, std::size_t at) {
    if (at >= s.size()) return {DateChar::End, 0, 0};
    const unsigned char c = static_cast<unsigned char>(s[at]);
    if (c >= '0' && c <= '9') return {DateChar::Digit, c - '0', 1};
    switch (c) {
        case '/': return {DateChar::Slash};
        case '-': return {DateChar::Dash};
        case '.': return {DateChar::Dot};
        case ' ':
        case '\t': return {DateChar::Space};
        default: break;
    }
    if (SjisWidth(c) != 2 || at + 1 >= s.size()) return {DateChar::Other};
    const unsigned code = c << 8 | static_cast<unsigned char>(s[at + 1]);
    if (code >= 0x824F && code <= 0x8258) return {DateChar::Digit, static_cast<int>(code - 0x824F), 2};  // ０..９
    constexpr struct {
        unsigned code;
        DateChar::Kind kind;
    } kWide[] = {{0x815E, DateChar::Slash}, {0x817C, DateChar::Dash},  {0x8144, DateChar::Dot},
                 {0x944E, DateChar::Year},  {0x8C8E, DateChar::Month}, {0x93FA, DateChar::Day},
                 {0x8CB3, DateChar::First}, {0x8140, DateChar::Space}};
    for (const auto& w : kWide)
        if (w.code == code) return {w.kind, 0, 2};
    return {DateChar::Other, 0, 2};
}

// The eras a record may give the year in, by the western year before their first.
constexpr struct {
    std::string_view name;  // Shift-JIS
    int32_t before;
} kEras[] = {
    {"\x96\xBE\x8E\xA1", 1867},  // 明治
    {"\x91\xE5\x90\xB3", 1911},  // 大正
    {"\x8F\xBA\x98\x61", 1925},  // 昭和
    {"\x95\xBD\x90\xAC", 1988},  // 平成
    {"\x97\xDF\x98\x61", 2018},  // 令和
};

bool LeapYear(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysIn(int32_t year, int32_t month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<CalendarDate> ReadWrittenDate(std::string_view text) {
    std::size_t at = 0;
    while (DateCharAt(text, at).kind == DateChar::Space) at += DateCharAt(text, at).width;
    int32_t eraBefore = -1;
    for (const auto& era : kEras)
        if (text.substr(at).starts_with(era.name)) {
            eraBefore = era.before;
            at += era.name.size();
            break;
        }
    // A number of at most four digits; 元 (the first year) in an era.
    const auto number = [&](int32_t& out, bool first) {
        DateChar c = DateCharAt(text, at);
        if (first && c.kind == DateChar::First) {
            at += c.width;
            out = 1;
            return true;
        }
        int digits = 0;
        for (out = 0; c.kind == DateChar::Digit && digits < 5; c = DateCharAt(text, at), ++digits) {
            out = out * 10 + c.digit;
            at += c.width;
        }
        return digits >= 1 && digits <= 4;
    };
    const auto separator = [&](DateChar::Kind kind) {
        const DateChar c = DateCharAt(text, at);
        at += c.width;
        return c.kind == kind;
    };
    CalendarDate d;
    if (!number(d.year, eraBefore >= 0)) return std::nullopt;
    const DateChar::Kind between = DateCharAt(text, at).kind;
    const bool kanji = between == DateChar::Year;
    if (eraBefore >= 0 ? !kanji
                       : between != DateChar::Slash && between != DateChar::Dash && between != DateChar::Dot && !kanji)
        return std::nullopt;
    at += DateCharAt(text, at).width;
    if (!number(d.month, false) || !separator(kanji ? DateChar::Month : between) || !number(d.day, false))
        return std::nullopt;
    if (kanji && DateCharAt(text, at).kind != DateChar::Day) return std::nullopt;
    if (DateCharAt(text, at).kind == DateChar::Digit) return std::nullopt;
    if (eraBefore >= 0) {
        if (d.year > 99) return std::nullopt;
        d.year += eraBefore;
    }
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysIn(d.year, d.month)) return std::nullopt;
    return d;
}

std::size_t CopyPlayerName(std::string_view text, char (&holder)[16]) {
    std::size_t n = 0;
    while (n < text.size()) {
        const int width = SjisWidth(static_cast<unsigned char>(text[n]));
        if (width == 0 || n + width > 12 || n + width > text.size()) break;
        std::memcpy(holder + n, text.data() + n, width);
        n += width;
    }
    holder[n] = '\0';
    return n;
}

int ScanDate(std::string_view text, GameHeader& header) {
    std::size_t pos = 0;
    int32_t* fields[] = {&header.year, &header.month, &header.day};
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && (pos >= text.size() || text[pos++] != '/')) return i;
        int32_t value;
        if (!ScanInt(text, pos, value)) return i;
        *fields[i] = value;
    }
    return 3;
}

void UnsetMoveFields(MoveResult& move) { move = {kUnsetField, kUnsetField, kUnsetField, kUnsetField, kUnsetField}; }

void GameReading::TakeDate(std::string_view text) {
    const unsigned fields = (1u << ScanDate(text, state_.header)) - 1;
    dateFields_ |= fields;
    if (hooks_.writes) hooks_.writes->date |= static_cast<std::uint8_t>(fields);
}

void GameReading::TakeWrittenDate(std::string_view text) {
    const std::optional<CalendarDate> date = ReadWrittenDate(text);
    if (!date) return TakeDate(text);
    state_.header.year = date->year, state_.header.month = date->month, state_.header.day = date->day;
    dateFields_ = 7;
    if (hooks_.writes) hooks_.writes->date = 7;
}

namespace {

// A name of n bytes and its NUL, counted into written.
void CountNameBytes(std::size_t n, std::uint8_t& written) {
    if (n + 1 > written) written = static_cast<std::uint8_t>(n + 1);
}

}  // namespace

void GameReading::TakeFirstName(std::string_view text) {
    const std::size_t n = CopyPlayerName(text, state_.header.firstName);
    set_ |= HeaderField::FirstName;
    if (hooks_.writes) CountNameBytes(n, hooks_.writes->firstName);
}

void GameReading::TakeSecondName(std::string_view text) {
    const std::size_t n = CopyPlayerName(text, state_.header.secondName);
    set_ |= HeaderField::SecondName;
    if (hooks_.writes) CountNameBytes(n, hooks_.writes->secondName);
}

void GameReading::StartMoves() {
    ResetPosition(moves_.board, moves_.hands);
    moves_.moveIndex = 0;
    SetResult(GameResult::None);
}

bool GameReading::TakeWrittenMove(const LenientMove& move, std::string_view written) {
    if (!move.fromFile) return TakeMove(move.text, written);
    if (hooks_.watcher) hooks_.watcher->Before(moves_, state_.move, move.text);
    if (PlayWrittenSource(move, moves_, state_.move)) return StoreMove();
    return ParseAndStore(move.text, written, MoveDoubt::SourceNotMover);
}

bool GameReading::TakeSquareMove(const SquareMove& m, std::string_view written) {
    MoveResult& r = state_.move;
    if (hooks_.watcher) hooks_.watcher->Before(moves_, r, written);
    const int toFile = m.toFile ? m.toFile : r.toFile, toRank = m.toFile ? m.toRank : r.toRank;
    const bool drop = m.fromFile == 0;
    const Side side = SideOfMove(moves_.moveIndex);
    MoveDoubts doubts;
    if (!OnBoard(toFile, toRank) || (!drop && !OnBoard(m.fromFile, m.fromRank)) || m.piece < Pawn || m.piece > Dragon ||
        (drop && m.piece > Rook)) {
        r.toFile = toFile, r.toRank = toRank, r.promote = 0;
        doubts = MoveDoubt::Unresolved;
    } else if (drop) {
        if (moves_.hands[HandIndex(side, m.piece)] <= 0) doubts = MoveDoubt::NotAsWritten;
        PlayDrop(moves_.board, moves_.hands, side, CodeOf(Piece(m.piece), side), SquareIndex(toFile, toRank));
        r = {toFile, toRank, 0, m.piece, 0};
    } else {
        const Cell code = CodeOf(Piece(m.piece), side);
        const int from = SquareIndex(m.fromFile, m.fromRank);
        const bool canPromote = CanPromote(code);
        if (moves_.board[from] != code || (m.promote && !canPromote)) doubts = MoveDoubt::NotAsWritten;
        const bool promote = m.promote && canPromote;
        PlayMove(moves_.board, moves_.hands, side, from, SquareIndex(toFile, toRank), code, promote);
        r = {toFile, toRank, m.fromFile, m.fromRank, promote};
    }
    if (doubts && hooks_.notes) hooks_.notes->NoteMove(moves_.moveIndex, written, doubts);
    return StoreMove();
}

void GameReading::EndGame(ReaderState state, bool write) {
    const int moves = state >= ReaderState::TakingMoves ? moves_.moveIndex : 0;
    if (state == ReaderState::AfterFirst) NoteGame(GameNote::SecondLineMissing);
    if (state >= ReaderState::TakingMoves && write && moves == 0) NoteGame(GameNote::NoMoves);
    if (write && moves == 0) {
        state_.moveBlock[0] = 0;
        if (hooks_.writes && hooks_.writes->block == 0) hooks_.writes->block = 1;
    }
    HeaderFields carried =
        HeaderFields{HeaderField::FirstName, HeaderField::SecondName, HeaderField::Result}.Without(set_);
    if (dateFields_ != 7) carried |= HeaderField::Date;
    ++gamesRead_;
    set_ = {}, dateFields_ = 0;
    if (hooks_.games) hooks_.games->Take({moves, write, carried});
}

}  // namespace kumiban
