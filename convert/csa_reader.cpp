#include "convert/csa_reader.h"

#include <algorithm>
#include <optional>
#include <string>

#include "convert/ki2_reader.h"
#include "convert/text.h"

namespace kumiban {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Piece names by code without side; 13 names no piece.
constexpr std::string_view kPieceNames[16] = {"",   "FU", "KY", "KE", "GI", "KI", "KA", "HI",
                                              "OU", "TO", "NY", "NK", "NG", "",   "UM", "RY"};

// The code without side that a two-letter name stands for; Empty for no name.
Cell PieceNamed(std::string_view name) {
    for (Cell code = Pawn; code <= Dragon; ++code)
        if (name == kPieceNames[code] && code != 13) return code;
    return Empty;
}

constexpr std::string_view kPlayedOn = "\x91\xCE\x8B\xC7\x93\xFA\x81\x46";  // 対局日：

// The pieces of each kind in a game (kings first).
constexpr int kPieceCount[8] = {2, 18, 4, 4, 4, 4, 2, 2};

// The side that a special move's winner is seen from.
enum class Actor : std::uint8_t { ToMove, First, Second };

// Special moves, written behind %. The rest of them (and any other word) end the game with no result.
constexpr struct {
    std::string_view word;
    Winner winner;
    Actor actor;
} kSpecials[] = {
    {"TORYO", Winner::Opponent, Actor::ToMove},
    {"TSUMI", Winner::Opponent, Actor::ToMove},
    {"TIME_UP", Winner::Opponent, Actor::ToMove},
    {"ILLEGAL_MOVE", Winner::Opponent, Actor::ToMove},
    {"KACHI", Winner::Mover, Actor::ToMove},
    {"+ILLEGAL_ACTION", Winner::Opponent, Actor::First},
    {"-ILLEGAL_ACTION", Winner::Opponent, Actor::Second},
    {"CHUDAN", Winner::None, Actor::ToMove},
    {"SENNICHITE", Winner::None, Actor::ToMove},
    {"JISHOGI", Winner::None, Actor::ToMove},
    {"HIKIWAKE", Winner::None, Actor::ToMove},
    {"FUZUMI", Winner::None, Actor::ToMove},
    {"MATTA", Winner::None, Actor::ToMove},
    {"ERROR", Winner::None, Actor::ToMove},
};

// +7776FU: a side, four digits and a piece name (anything may follow).
bool IsMoveText(std::string_view s) {
    return s.size() >= 7 && (s[0] == '+' || s[0] == '-') && IsDigit(s[1]) && IsDigit(s[2]) && IsDigit(s[3]) &&
           IsDigit(s[4]) && IsUpper(s[5]) && IsUpper(s[6]);
}

// 7776FU: a move written without its side, as a few programs export one (the side is the move's parity).
bool IsUnsignedMoveText(std::string_view s) {
    return s.size() >= 6 && IsDigit(s[0]) && IsDigit(s[1]) && IsDigit(s[2]) && IsDigit(s[3]) && IsUpper(s[4]) &&
           IsUpper(s[5]);
}

bool IsCsaStatement(std::string_view s) {
    if (s.size() == 1) return s[0] == '+' || s[0] == '-';
    if (s.size() < 2) return false;
    switch (s[0]) {
        case 'V': return IsDigit(s[1]);
        case 'N': return s[1] == '+' || s[1] == '-';
        case '$': return IsUpper(s[1]);
        case 'P': return s[1] == 'I' || s[1] == '+' || s[1] == '-' || (s[1] >= '1' && s[1] <= '9');
        case '+':
        case '-': return IsMoveText(s);
        case '%': return IsUpper(s[1]) || s[1] == '+' || s[1] == '-';
        default: return false;
    }
}

// The winner a server's summary line names: summary:toryo:NAME lose:NAME win (or draw).
std::optional<GameResult> SummaryResult(std::string_view text) {
    const std::size_t second = text.rfind(':');
    if (second == std::string_view::npos || second == 0) return std::nullopt;
    const std::size_t first = text.rfind(':', second - 1);
    const auto word = [](std::string_view part) { return Trim(part).substr(Trim(part).rfind(' ') + 1); };
    const std::string_view a = word(text.substr(first + 1, second - first - 1)), b = word(text.substr(second + 1));
    if (a == "win" || b == "lose") return GameResult::FirstWon;
    if (a == "lose" || b == "win") return GameResult::SecondWon;
    if (a == "draw" || b == "draw") return GameResult::None;
    return std::nullopt;
}

// $START_TIME's date, written 2024/01/02 or 2024-01-02 with a time or none behind it.
void TakeStartTime(std::string_view text, GameReading& game) {
    if (text.find('-') == std::string_view::npos) return game.TakeDate(text);
    std::string date(text);
    for (std::size_t i = 1; i < date.size(); ++i)
        if (date[i] == '-' && IsDigit(date[i - 1])) date[i] = '/';
    game.TakeDate(date);
}

}  // namespace

bool LooksLikeCsa(std::string_view head) {
    if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
    if (head.starts_with("'CSA encoding=")) return true;
    while (!head.empty()) {
        const std::size_t lf = head.find('\n');
        std::string_view line = head.substr(0, lf);
        head = lf == std::string_view::npos ? std::string_view{} : head.substr(lf + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = Trim(line);
        if (line.empty() || line[0] == '\'') continue;
        return IsCsaStatement(Trim(line.substr(0, line.find(','))));
    }
    return false;
}

void CsaReader::ReadLine(std::string_view line) {
    if (line.empty()) return;
    switch (line[0]) {
        case '\'': return Comment(line.substr(1));
        case 'N':
        case '$':
        case 'V': return Header(line);  // the whole line, as written
        default: break;
    }
    line = Trim(line);
    if (line == "/") return EndGame();
    for (std::size_t at = 0;;) {
        const std::size_t comma = line.find(',', at);
        Statement(Trim(line.substr(at, comma == std::string_view::npos ? comma : comma - at)));
        if (comma == std::string_view::npos) break;
        at = comma + 1;
    }
    if (lostOnLine_) {
        game_.NoteLost(LostRule::Past256, 1, lostOnLine_);
        lostOnLine_ = 0;
    }
}

void CsaReader::Statement(std::string_view s) {
    if (s.empty()) return;
    switch (s[0]) {
        case 'P': Open(true); return Position(s);
        case '+':
        case '-':
            if (s.size() == 1) {
                Open(false);
                if (part_ == Part::Opening) secondFirst_ = s[0] == '-';
            } else if (IsMoveText(s)) {
                Open(false);
                Move(s);
            }
            return;
        case '%': Open(false); return Special(s.substr(1));
        case 'T': unstored_ |= Unstored::Times; return;
        case '\'': return Comment(s.substr(1));
        default:
            if (IsUnsignedMoveText(s)) {
                Open(false);
                const char sign = SideOfMove(movesRead_) == First ? '+' : '-';
                const char text[7] = {sign, s[0], s[1], s[2], s[3], s[4], s[5]};
                Move(std::string_view(text, 7));
            }
            return;
    }
}

// A version, a name or a header field.
void CsaReader::Header(std::string_view line) {
    if (line.size() < 2) return;
    if (line[0] == '$') {
        if (part_ >= Part::Moves) return;  // $END_TIME and the like behind the moves
        Open(false);
        if (line.starts_with("$START_TIME:")) {
            TakeStartTime(line.substr(12), game_);
            dated_ = true;
        }
        return;
    }
    const bool name = line[0] == 'N' && (line[1] == '+' || line[1] == '-');
    if (!name && !(line[0] == 'V' && IsDigit(line[1]))) return;
    Open(true);
    if (!name) return;
    if (line[1] == '+') game_.TakeFirstName(line.substr(2));
    else game_.TakeSecondName(line.substr(2));
}

void CsaReader::Comment(std::string_view text) {
    if (text.starts_with("CSA encoding=")) return;
    if (text.starts_with("summary:")) {
        if (const std::optional<GameResult> result = SummaryResult(text.substr(8))) Told(*result);
        return;
    }
    // The date as some programs write it, in a comment, where no $START_TIME gives one.
    for (std::string_view label : {lit::DateLine, kPlayedOn})
        if (text.starts_with(label)) {
            if (part_ == Part::None) dateComment_.assign(text.substr(label.size()));  // before the game's first line
            else if (!dated_) game_.TakeDate(text.substr(label.size()));
            return;
        }
    if (text.starts_with(lit::ResultLine)) {
        if (const std::optional<GameResult> result = MadeLineResult(text)) Told(*result);
        return;
    }
    unstored_ |= Unstored::Comments;
}

// A result that a comment line tells (a server's summary, a まで line) decides where no special move did.
void CsaReader::Told(GameResult result) {
    if (part_ != Part::None && !decided_) game_.SetResult(result);
}

// A game is being read once a statement of one is met: one begins, with no names, from the even position.
// A statement that starts a record (a version, a name, a position line) met behind a game's moves begins
// the next game.
void CsaReader::Open(bool startsRecord) {
    if (startsRecord && part_ >= Part::Moves) EndGame();
    if (part_ != Part::None) return;
    part_ = Part::Opening;
    game_.TakeFirstName({});
    game_.TakeSecondName({});
    game_.StartMoves();
    if (!dateComment_.empty()) game_.TakeDate(dateComment_);
    dateComment_.clear();
}

void CsaReader::Position(std::string_view s) {
    if (part_ != Part::Opening) return;
    if (!positionWritten_) {
        board_.fill(Empty);
        hands_.fill(0);
        positionWritten_ = true;
    }
    const char what = s.size() > 1 ? s[1] : '\0';
    if (what == 'I') {
        ResetPosition(board_, hands_);
        // The pieces taken off, by square and name: PI82HI22KA.
        for (std::string_view off = s.substr(2); !off.empty();
             off.remove_prefix(std::min<std::size_t>(4, off.size()))) {
            const int file = off[0] - '0', rank = off.size() > 1 ? off[1] - '0' : 0;
            if (off.size() < 4 || !OnBoard(file, rank) || !PieceNamed(off.substr(2, 2))) oddPosition_ = true;
            else board_[SquareIndex(file, rank)] = Empty;
        }
    } else if (what >= '1' && what <= '9') {
        // A rank, from the ninth file to the first, three characters a square: " * " or "+FU".
        const int rank = what - '0';
        for (int i = 0; i < 9; ++i) {
            const std::string_view cell = s.size() > 2u + 3 * i ? s.substr(2 + 3 * i, 3) : std::string_view{};
            Cell code = Empty;
            if (!cell.empty() && (cell[0] == '+' || cell[0] == '-')) {
                const Cell piece = PieceNamed(cell.substr(1));
                if (piece) code = CodeOf(Piece(piece), cell[0] == '+' ? First : Second);
                else oddPosition_ = true;
            } else if (cell.find_first_not_of(" *") != std::string_view::npos) {
                oddPosition_ = true;
            }
            board_[SquareIndex(9 - i, rank)] = code;
        }
        if (s.size() > 29) oddPosition_ = true;
    } else if (what == '+' || what == '-') {
        PlacePieces(s.substr(2), what == '+' ? First : Second);
    } else {
        oddPosition_ = true;
    }
}

// P+ and P-: pieces by square and name, 00 for the hand, 00AL for every piece not yet placed.
void CsaReader::PlacePieces(std::string_view pieces, Side side) {
    for (; pieces.size() >= 4; pieces.remove_prefix(4)) {
        const int file = pieces[0] - '0', rank = pieces[1] - '0';
        const std::string_view name = pieces.substr(2, 2);
        const Cell piece = PieceNamed(name);
        if (file == 0 && rank == 0 && name == "AL") {
            for (Cell kind = Pawn; kind <= Rook; ++kind) {
                int left = kPieceCount[kind] - hands_[HandIndex(First, kind)] - hands_[HandIndex(Second, kind)];
                for (int square = 11; square < 100; ++square) left -= KindOf(board_[square]) == kind && board_[square];
                if (left > 0) hands_[HandIndex(side, kind)] += left;
            }
        } else if (file == 0 && rank == 0 && piece >= Pawn && piece <= Rook) {
            ++hands_[HandIndex(side, piece)];
        } else if (OnBoard(file, rank) && piece) {
            board_[SquareIndex(file, rank)] = CodeOf(Piece(piece), side);
        } else {
            oddPosition_ = true;
        }
    }
    if (!pieces.empty()) oddPosition_ = true;
}

// The starting position is known once the moves begin or the game ends: the game is written only from the
// even one, with the first player to move.
bool CsaReader::Settle() {
    if (!settled_) {
        settled_ = true;
        Board even;
        Hands none;
        ResetPosition(even, none);
        even_ = !secondFirst_ && !oddPosition_ && (!positionWritten_ || (board_ == even && hands_ == none));
    }
    return even_;
}

void CsaReader::Move(std::string_view s) {
    if (part_ == Part::Ended) return;  // behind the game's end
    part_ = Part::Moves;
    const Side mover = SideOfMove(movesRead_++);
    if (!Settle()) return;  // the game is not written: its moves are not played
    if (game_.MovesFull()) {
        ++lostOnLine_;
        return;
    }
    const int fromFile = s[1] - '0', fromRank = s[2] - '0', toFile = s[3] - '0', toRank = s[4] - '0';
    SquareMove m;
    m.piece = PieceNamed(s.substr(5, 2));  // as it stands after the move
    if (OnBoard(toFile, toRank)) m.toFile = toFile, m.toRank = toRank;
    else m.toFile = m.toRank = -1;  // no square (0 would be the last move's destination)
    if (OnBoard(fromFile, fromRank)) {
        m.fromFile = fromFile, m.fromRank = fromRank;
        // A piece written promoted that stands unpromoted on the source promotes with this move.
        const Cell on = game_.Moves().board[SquareIndex(fromFile, fromRank)];
        const Cell mine = OwnedBy(on, mover) ? on & 15 : Empty;
        if (mine && mine != m.piece && PromotedOf(mine) == m.piece) m.piece = mine, m.promote = true;
    } else if (fromFile || fromRank) {
        m.fromFile = -1;  // no square, and no drop
    }
    game_.TakeSquareMove(m, s.substr(1, 6));  // the report marks the side
}

void CsaReader::Special(std::string_view word) {
    if (part_ == Part::Ended) return;
    part_ = Part::Ended;
    Settle();
    const Side mover = SideOfMove(movesRead_);
    for (const auto& special : kSpecials) {
        if (word != special.word) continue;
        const Side seenFrom = special.actor == Actor::ToMove ? mover : special.actor == Actor::First ? First : Second;
        game_.SetResult(ResultFor(special.winner, seenFrom));
        decided_ = true;
        return;
    }
}

void CsaReader::EndGame() {
    if (part_ != Part::None) {
        const bool write = Settle();
        if (!write) game_.NoteGame(GameNote::Handicap);
        for (Unstored part : {Unstored::Comments, Unstored::Times})
            if (write && unstored_.Has(part)) game_.NoteUnstored(part);
        game_.EndGame(part_ == Part::Ended ? ReaderState::MovesEnded : ReaderState::TakingMoves, write);
    }
    part_ = Part::None;
    positionWritten_ = secondFirst_ = oddPosition_ = settled_ = decided_ = dated_ = false;
    even_ = true;
    unstored_ = {};
    movesRead_ = 0;
}

}  // namespace kumiban
