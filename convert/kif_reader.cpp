#include "convert/kif_reader.h"

#include <iterator>

#include "board/sjis.h"
#include "convert/lenient_moves.h"
#include "convert/result_words.h"
#include "convert/sjis_chars.h"
#include "convert/text.h"

namespace kumiban {
namespace {

using sjis::At;
using sjis::CharWidth;
using sjis::CodeAt;
using sjis::DigitAt;

// Shift-JIS words of KIF.
namespace kif {
inline constexpr std::string_view Colon = "\x81\x46";                  // ：
inline constexpr std::string_view Table = "\x8E\xE8\x90\x94";          // 手数 (of 手数----指手----)
inline constexpr std::string_view Variation = "\x95\xCF\x89\xBB";      // 変化
inline constexpr std::string_view Drawn = "\x82\xBB\x82\xCC\x91\xBC";  // その他 (the diagram tells)
inline constexpr std::string_view None = "\x82\xC8\x82\xB5";           // なし
inline constexpr std::string_view Vacant = "\x81\x45";                 // ・
inline constexpr std::string_view Raw = "\x90\xB6";                    // 生 (not promoting)
inline constexpr std::string_view SecondToMove[] = {"\x8C\xE3\x8E\xE8\x94\xD4",
                                                    "\x8F\xE3\x8E\xE8\x94\xD4"};  // 後手番 上手番
}  // namespace kif

enum class Action : std::uint8_t { StartDate, GameDate, First, Second, Handicap, Hand, Other };

// The header keys that mean something here; after a game's moves, a line of one of them begins the next
// game. Every other key is read past.
constexpr struct {
    std::string_view key;  // Shift-JIS
    Action action;
} kKeys[] = {
    {"\x8A\x4A\x8E\x6E\x93\xFA\x8E\x9E", Action::StartDate},             // 開始日時
    {"\x91\xCE\x8B\xC7\x93\xFA", Action::GameDate},                      // 対局日
    {"\x90\xE6\x8E\xE8", Action::First},                                 // 先手
    {"\x89\xBA\x8E\xE8", Action::First},                                 // 下手
    {"\x8C\xE3\x8E\xE8", Action::Second},                                // 後手
    {"\x8F\xE3\x8E\xE8", Action::Second},                                // 上手
    {"\x8E\xE8\x8D\x87\x8A\x84", Action::Handicap},                      // 手合割
    {"\x90\xE6\x8E\xE8\x82\xCC\x8E\x9D\x8B\xEE", Action::Hand},          // 先手の持駒
    {"\x8C\xE3\x8E\xE8\x82\xCC\x8E\x9D\x8B\xEE", Action::Hand},          // 後手の持駒
    {"\x89\xBA\x8E\xE8\x82\xCC\x8E\x9D\x8B\xEE", Action::Hand},          // 下手の持駒
    {"\x8F\xE3\x8E\xE8\x82\xCC\x8E\x9D\x8B\xEE", Action::Hand},          // 上手の持駒
    {"\x90\xE6\x8E\xE8\x82\xCC\x8E\x9D\x82\xBF\x8B\xEE", Action::Hand},  // 先手の持ち駒
    {"\x8C\xE3\x8E\xE8\x82\xCC\x8E\x9D\x82\xBF\x8B\xEE", Action::Hand},  // 後手の持ち駒
    {"\x89\xBA\x8E\xE8\x82\xCC\x8E\x9D\x82\xBF\x8B\xEE", Action::Hand},  // 下手の持ち駒
    {"\x8F\xE3\x8E\xE8\x82\xCC\x8E\x9D\x82\xBF\x8B\xEE", Action::Hand},  // 上手の持ち駒
    {"\x8A\xFB\x90\xED", Action::Other},                                 // 棋戦
    {"\x95\x5C\x91\xE8", Action::Other},                                 // 表題
};

// The piece a name stands for (as the mover was before the move, and in a board diagram), by the name's
// two-byte code; 成 is followed by 銀, 桂 or 香.
Cell PieceOfCode(unsigned code) {
    switch (code) {
        case 0x95E0: return Pawn;            // 歩
        case 0x8D81: return Lance;           // 香
        case 0x8C6A: return Knight;          // 桂
        case 0x8BE2: return Silver;          // 銀
        case 0x8BE0: return Gold;            // 金
        case 0x8A70: return Bishop;          // 角
        case 0x94F2: return Rook;            // 飛
        case 0x8BCA:                         // 玉
        case 0x89A4: return King;            // 王
        case 0x82C6: return Tokin;           // と
        case 0x88C7: return PromotedLance;   // 杏
        case 0x8C5C: return PromotedKnight;  // 圭
        case 0x9153: return PromotedSilver;  // 全
        case 0x946E: return Horse;           // 馬
        case 0x97B4:                         // 龍
        case 0x97B3: return Dragon;          // 竜
        default: return Empty;
    }
}

// Words that may stand between a move's piece and its source: how it moves (右 左 上 引 寄 直 行), written
// by some programs though the source says it all.
constexpr Token kModifiers[] = {tok::Right, tok::Left, tok::Up, tok::Back, tok::Sideways, tok::Straight, tok::Go};

std::size_t SpaceAt(std::string_view s, std::size_t at) {
    if (at < s.size() && (s[at] == ' ' || s[at] == '\t')) return 1;
    return At(s, at, tok::WideSpace) ? 2 : 0;
}

std::size_t SkipSpaces(std::string_view s, std::size_t at) {
    while (const std::size_t n = SpaceAt(s, at)) at += n;
    return at;
}

// The text without the spaces (half-width and full-width) around it.
std::string_view Trimmed(std::string_view s) {
    s.remove_prefix(SkipSpaces(s, 0));
    std::size_t end = 0;
    for (std::size_t at = 0; at < s.size(); at += CharWidth(s, at))
        if (!SpaceAt(s, at)) end = at + CharWidth(s, at);
    return s.substr(0, end);
}

int RankAt(std::string_view s, std::size_t at, std::size_t& width) {
    for (int i = 0; i < 9; ++i)
        if (At(s, at, tok::Ranks[i])) return width = 2, i + 1;
    return DigitAt(s, at, width);
}

// ▲ △ ▼ ▽ are 0x81A2 to 0x81A5.
std::size_t MarkAt(std::string_view s, std::size_t at) {
    const unsigned code = CodeAt(s, at);
    return code >= 0x81A2 && code <= 0x81A5 ? 2 : 0;
}

// A piece name at `at`: its code without side and its width, or Empty.
Cell PieceAt(std::string_view s, std::size_t at, std::size_t& width) {
    if (At(s, at, tok::Promote)) {
        const Cell piece = PieceOfCode(CodeAt(s, at + 2));
        if (piece != Lance && piece != Knight && piece != Silver) return Empty;
        return width = 4, PromotedOf(piece);
    }
    width = 2;
    return PieceOfCode(CodeAt(s, at));
}

struct KifMove {
    SquareMove square;
    bool drop = false, source = false;
    std::size_t end = 0;  // behind the move's last word: its source, 打, 成 or the piece
};

// A move as KIF writes it: 同 or the destination, the piece, 成 不成 生 打 and any modifier, the source (77).
bool ReadKifMove(std::string_view s, KifMove& m) {
    std::size_t at = 0, w = 0;
    if (At(s, 0, tok::Same)) {
        at = SkipSpaces(s, 2);
    } else {
        m.square.toFile = DigitAt(s, at, w);
        if (!m.square.toFile) return false;
        at += w;
        m.square.toRank = RankAt(s, at, w);
        if (!m.square.toRank) return false;
        at += w;
    }
    m.square.piece = PieceAt(s, at, w);
    if (m.square.piece == Empty) return false;
    at += w;
    for (bool more = true; more;) {
        more = false;
        if (At(s, at, tok::Promote)) {
            m.square.promote = true, at += 2, more = true;
        } else if (At(s, at, tok::Not) && At(s, at + 2, tok::Promote)) {
            at += 4, more = true;
        } else if (At(s, at, kif::Raw)) {
            at += 2, more = true;
        } else if (At(s, at, tok::Drop)) {
            m.drop = true, at += 2, more = true;
        } else {
            for (Token t : kModifiers)
                if (At(s, at, t)) at += 2, more = true;
        }
    }
    if (at + 3 < s.size() && s[at] == '(' && s[at + 1] >= '1' && s[at + 1] <= '9' && s[at + 2] >= '1' &&
        s[at + 2] <= '9' && s[at + 3] == ')') {
        m.source = true;
        m.square.fromFile = s[at + 1] - '0', m.square.fromRank = s[at + 2] - '0';
        at += 4;
    }
    m.end = at;
    return true;
}

// What stands behind a move: a time that is not all zeros, "( 0:16/00:00:16)"; a + where a side line starts.
void NoteBehind(std::string_view rest, GameReading& game) {
    if (!game.Noting()) return;
    const std::size_t open = rest.find('(');
    if (open != std::string_view::npos) {
        const std::string_view time = rest.substr(open + 1, rest.find(')', open) - open - 1);
        if (time.find(':') != std::string_view::npos && time.find_first_of("123456789") != std::string_view::npos)
            game.NoteUnstored(Unstored::Times);
    }
    if (Trimmed(rest).ends_with('+')) game.NoteUnstored(Unstored::SideLines);
}

// A row of a board diagram, |v香v桂v銀v金v玉v金v銀v桂v香|一: its rank, and whether it holds what the
// standard start holds there. False for a line that is no such row.
bool ReadDiagramRow(std::string_view line, int& rank, bool& standard) {
    if (!line.starts_with('|')) return false;
    static const Board kStart = [] {
        Board board{};
        Hands hands{};
        ResetPosition(board, hands);
        return board;
    }();
    Cell row[10] = {};
    std::size_t at = 1;
    for (int file = 9; file >= 1; --file) {
        if (at >= line.size() || (line[at] != ' ' && line[at] != 'v' && line[at] != 'V')) return false;
        const Cell side = line[at] == ' ' ? 0 : SecondFlag;
        std::size_t w = 0;
        if (At(line, at + 1, kif::Vacant)) {
            row[file] = Empty, w = 2;
        } else if (const Cell piece = PieceAt(line, at + 1, w); piece != Empty && w == 2) {
            row[file] = piece + side;
        } else {
            return false;
        }
        at += 1 + w;
    }
    std::size_t w = 0;
    if (!At(line, at, "|") || !(rank = RankAt(line, at + 1, w)) || w != 2) return false;
    standard = true;
    for (int file = 1; file <= 9; ++file) standard = standard && row[file] == kStart[SquareIndex(file, rank)];
    return true;
}

constexpr std::uint16_t kAllRanks = 0x3FE;  // bits 1..9

}  // namespace

bool SplitKifMoveLine(std::string_view line, int& number, std::string_view& move) {
    std::size_t at = SkipSpaces(line, 0), digits = 0;
    for (number = 0; digits < 6; ++digits) {
        if (at < line.size() && line[at] >= '0' && line[at] <= '9') {
            number = number * 10 + (line[at++] - '0');
        } else if (const unsigned code = CodeAt(line, at); code >= 0x824F && code <= 0x8258) {  // ０ to ９
            number = number * 10 + static_cast<int>(code - 0x824F), at += 2;
        } else {
            break;
        }
    }
    if (digits == 0 || digits > 5 || !SpaceAt(line, at)) return false;
    move = line.substr(SkipSpaces(line, at));
    return true;
}

bool LooksLikeKifMove(std::string_view move) {
    move.remove_prefix(MarkAt(move, 0));
    std::size_t w = 0;
    return (DigitAt(move, 0, w) && RankAt(move, w, w)) || At(move, 0, tok::Same) || ResultWordAt(move);
}

void KifReader::ReadLine(std::string_view line) {
    if (line.empty() || line[0] == '#') return;
    int number = 0;
    std::string_view move;
    // Move lines first: they are nearly all of a record. Behind a tab, a full-width space or a full-width
    // number only a move: the file numbers over a board diagram (９ ８ ７ …) read as a numbered line too.
    if (SplitKifMoveLine(line, number, move) &&
        ((part_ == Part::Moves && (line[0] == ' ' || (line[0] >= '0' && line[0] <= '9'))) || LooksLikeKifMove(move)))
        return TakeMoveLine(number, move);
    if (line[0] == '*' || line[0] == '&') return game_.NoteUnstored(Unstored::Comments);
    if (const std::string_view lead = line.substr(SkipSpaces(line, 0));
        lead.starts_with(kif::Variation) && (At(lead, 4, kif::Colon) || At(lead, 4, ":"))) {
        if (part_ == Part::Between) return;
        part_ = Part::SideLines;
        return game_.NoteUnstored(Unstored::SideLines);
    }
    if (line.starts_with(lit::ResultLine)) {
        if (part_ == Part::Between || part_ == Part::SideLines) return;
        if (!decided_)
            if (const std::optional<GameResult> result = SummaryLineResult(line)) game_.SetResult(*result);
        part_ = Part::Ended;
        return;
    }
    const std::string_view text = Trimmed(line);
    if (text.starts_with(kif::Table) && At(text, kif::Table.size(), "-")) return OpenFor(TableKey);
    if (TakeHeaderLine(text)) return;
    TakeDiagramLine(text);
}

bool KifReader::TakeHeaderLine(std::string_view line) {
    std::size_t colon = std::string_view::npos, width = 0;
    for (std::size_t at = 0; at < line.size(); at += CharWidth(line, at))
        if (At(line, at, kif::Colon)) {
            colon = at, width = 2;
            break;
        }
    Action action = Action::Other;
    bool known = false;
    const auto find = [&](std::string_view key) {
        key = Trimmed(key);
        for (const auto& k : kKeys)
            if (k.key == key) return action = k.action, known = true;
        return false;
    };
    if (colon == std::string_view::npos) {
        colon = line.find(':'), width = 1;  // a half-width colon, behind a key of the table only
        if (colon == std::string_view::npos || !find(line.substr(0, colon))) return false;
    } else if (colon == 0) {
        return false;
    } else {
        find(line.substr(0, colon));
    }
    const std::string_view value = Trimmed(line.substr(colon + width));
    // By Action: the Key of each.
    constexpr unsigned kKeyOf[] = {DateKey, GameDateKey, FirstKey, SecondKey, HandicapKey, 0, 0};
    static_assert(std::size(kKeyOf) == static_cast<std::size_t>(Action::Other) + 1);
    const unsigned key = kKeyOf[static_cast<int>(action)];
    if (!known && part_ != Part::Between && part_ != Part::Header) return true;  // read past
    OpenFor(key);
    switch (action) {
        case Action::StartDate:
            game_.TakeWrittenDate(value);
            byStartDate_ = true;
            break;
        case Action::GameDate:
            if (!byStartDate_) game_.TakeWrittenDate(value);
            break;
        case Action::First: game_.TakeFirstName(value); break;
        case Action::Second: game_.TakeSecondName(value); break;
        case Action::Handicap:
            drawn_ |= value == kif::Drawn;
            handicap_ |= !value.empty() && value != lit::EvenGame && value != kif::Drawn;
            break;
        case Action::Hand: handicap_ |= !value.empty() && value != kif::None; break;
        case Action::Other: break;
    }
    return true;
}

// The lines of a board diagram in the header: its rows, and who is to move.
bool KifReader::TakeDiagramLine(std::string_view line) {
    int rank = 0;
    bool standard = false;
    if (ReadDiagramRow(line, rank, standard)) {
        if (part_ != Part::Between && part_ != Part::Header) return true;
        OpenFor(0);
        if (rowsSeen_ & (1u << rank)) standard = false;
        rowsSeen_ |= static_cast<std::uint16_t>(1u << rank);
        if (standard) rowsStandard_ |= static_cast<std::uint16_t>(1u << rank);
        return true;
    }
    if (line.starts_with('|')) {  // a row that does not read: no standard start
        if (part_ == Part::Header) rowsSeen_ |= 1;
        return true;
    }
    for (std::string_view word : kif::SecondToMove)
        if (line.starts_with(word)) {
            if (part_ == Part::Between || part_ == Part::Header) OpenFor(0), handicap_ = true;
            return true;
        }
    return false;
}

void KifReader::TakeMoveLine(int number, std::string_view move) {
    switch (part_) {
        case Part::Between: Open(); [[fallthrough]];
        case Part::Header: BeginMoves(); break;
        case Part::Moves: break;
        case Part::Ended:
        case Part::SideLines: return;
    }
    if (!handicap_) TakeMove(number, move);
}

void KifReader::TakeMove(int number, std::string_view move) {
    move.remove_prefix(MarkAt(move, 0));
    KifMove m;
    if (!ReadKifMove(move, m)) {
        // A result written as a move; a word the table does not know ends the moves with no result.
        if (const ResultWord* result = ResultWordAt(move)) {
            const Side mover =
                game_.MovesFull() && number > kMaxMoves ? SideOfMove(number - 1) : SideOfMove(game_.MoveIndex());
            game_.SetResult(ResultFor(result->winner, mover));
            NoteBehind(move.substr(result->word.size()), game_);
            decided_ = true;
        }
        part_ = Part::Ended;
        return;
    }
    if (game_.MovesFull()) return game_.NoteLost(LostRule::Past256, 1, 1);
    NoteBehind(move.substr(m.end), game_);
    const std::string_view written = move.substr(0, m.end);
    if (m.source) {
        game_.TakeSquareMove(m.square, written);
    } else if (m.drop) {
        m.square.promote = false;
        game_.TakeSquareMove(m.square, written);
    } else {
        game_.TakeWrittenMove(ReadLenientMove(written), written);
    }
}

void KifReader::BeginMoves() {
    part_ = Part::Moves;
    if ((rowsSeen_ || drawn_) && (rowsSeen_ != kAllRanks || rowsStandard_ != kAllRanks)) handicap_ = true;
}

void KifReader::Open() {
    part_ = Part::Header;
    keys_ = 0;
    byStartDate_ = handicap_ = drawn_ = decided_ = false;
    rowsSeen_ = rowsStandard_ = 0;
    game_.StartMoves();
    game_.TakeFirstName({});
    game_.TakeSecondName({});
}

void KifReader::OpenFor(unsigned key) {
    if (part_ == Part::Between) {
        Open();
    } else if (part_ != Part::Header || (keys_ & key)) {
        EndGame();
        Open();
    }
    keys_ |= key;
}

void KifReader::EndGame() {
    if (part_ == Part::Between) return;
    if (part_ == Part::Header) BeginMoves();
    if (handicap_) game_.NoteGame(GameNote::Handicap);
    game_.EndGame(ReaderState::MovesEnded, !handicap_);
    part_ = Part::Between;
}

}  // namespace kumiban
