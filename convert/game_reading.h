#pragma once
// What every reader does with the games of a file, whatever their format: the header fields and the
// result put into the game state, each move played on the game's own board and stored in the move block,
// the notes on them, and each game handed over at its end. The game state carries from file to file; the
// readers write it only through GameReading, so that what a file takes from the files before it and
// leaves for the next (the name holders' bytes behind the NUL, the date, the result, the move result that
// a leading 同 refers to, the move block's tail) passes through these few functions.
#include <cstdint>
#include <optional>
#include <string_view>

#include "board/move_parser.h"
#include "board/position.h"
#include "convert/game_state.h"
#include "convert/move_code.h"
#include "convert/reader_notes.h"

namespace kumiban {

struct GameMoves {
    Board board{};
    Hands hands{};
    int moveIndex = 0;  // moves stored so far; its parity is the side to move
};

// Watches the moves a game takes, before each is played (benchmarks and checks replay them).
class MoveWatcher {
public:
    virtual ~MoveWatcher() = default;
    virtual void Before(const GameMoves& game, const MoveResult& previous, std::string_view text) = 0;
};

// What a reading has written into the game state, for a run that reads each file into a state of its own
// and brings the writes into the one carried state afterwards, in listing order (convert/file_result.h).
// The move result of such a reading starts with every field kUnsetField (UnsetMoveFields): a stored move
// that takes a field its file never set (a 同 or an unresolved move before any move of its own) shows
// as usedCarried, and the file is then read again from the carried state itself.
inline constexpr std::int32_t kUnsetField = 1 << 20;

struct StateWrites {
    std::uint8_t firstName = 0, secondName = 0;  // bytes written from the holder's start, its NUL included
    std::uint8_t date = 0;                       // of year, month, day (bits 0, 1, 2) those set
    bool result = false;
    std::uint16_t block = 0;   // bytes written from the move block's start (always a prefix)
    bool moveSet = false;      // every field of the move result has been set
    bool usedCarried = false;  // a stored move code took a field of the move result that was not

    bool Header() const { return firstName || secondName || date || result; }
    void ClearHeaderAndBlock() { firstName = secondName = date = 0, result = false, block = 0; }
    void Stored(const MoveResult& move, int moveIndex);
};

void UnsetMoveFields(MoveResult& move);

// Where a reader's games, notes and moves go besides the game state; any may be absent.
struct ReaderHooks {
    GameSink* games = nullptr;
    ReaderNotes* notes = nullptr;
    MoveWatcher* watcher = nullptr;
    StateWrites* writes = nullptr;  // kept up to date with each write, where present
};

struct LenientMove;

// A move written by its squares, as KIF's ７六歩(77) and CSA's +7776FU write it.
struct SquareMove {
    int fromFile = 0, fromRank = 0;  // 0, 0 for a drop
    int toFile = 0, toRank = 0;      // 0, 0 for 同: the destination of the move before
    Cell piece = Empty;              // the mover as written before the move, without side (a drop: its kind)
    bool promote = false;
};

// Copies a name of at most 12 bytes, never half a two-byte character, ending at the first byte that is
// no Shift-JIS character; a NUL follows it. The holder's bytes behind that NUL are left alone. Gives the
// length of the name.
std::size_t CopyPlayerName(std::string_view text, char (&holder)[16]);

// Scans "%d/%d/%d" into year, month, day; fields the scan does not reach, or whose number does not fit
// 32 bits, keep their values. Gives how many fields it set, from the year on.
int ScanDate(std::string_view text, GameHeader& header);

struct CalendarDate {
    int32_t year = 0, month = 0, day = 0;
};

// A date as record writers put it: 2024/01/02, 2024/1/2(火) 10:00:00, 2024-01-02, 2024.01.02, 2024年1月2日,
// in half-width or full-width digits, or with an era year (平成15年1月2日, 令和元年5月1日); spaces before
// it are passed over and whatever follows the day is not looked at. Nothing when the text holds no such
// date, or names no day of the calendar.
std::optional<CalendarDate> ReadWrittenDate(std::string_view text);

// How far a reader has come in the game being read. The reader state of a KI2 file, which the other
// readers share for what the end of a game notes.
enum class ReaderState : std::uint8_t {
    BeforeFirst,  // no 先手： line yet: no game
    AfterFirst,   // 先手： read, no 後手： line yet
    TakingMoves,
    MovesEnded,
};

class GameReading {
public:
    GameReading(GameState& state, const ReaderHooks& hooks) : state_(state), hooks_(hooks) {}

    // ---- The header: what a field's text does not set keeps its value.
    void TakeDate(std::string_view text);
    // A date in any of the forms ReadWrittenDate reads; in another, as TakeDate reads it.
    void TakeWrittenDate(std::string_view text);
    void TakeFirstName(std::string_view text);
    void TakeSecondName(std::string_view text);
    void SetResult(GameResult result) {
        state_.header.result = result;
        set_ |= HeaderField::Result;
        if (hooks_.writes) hooks_.writes->result = true;
    }

    // ---- The moves
    // From the even starting position, with no result yet.
    void StartMoves();
    // The per-move step: the move read from its notation (the text behind its mark, which may run on to the
    // line's end), played, stored, and noted with its doubts, `written` being the move as the record has it.
    // True when it was the 256th.
    bool TakeMove(std::string_view notation, std::string_view written);
    // The same for a move as lenient_moves.h reads it: one with a source written beside it (KIF's (77)) is
    // played from that square when it holds a piece of the mover, else read from its notation and noted
    // SourceNotMover.
    bool TakeWrittenMove(const LenientMove& move, std::string_view written);
    // A move written by its squares, played as written: the written piece leaves the source (or the hand)
    // for the destination, capturing what stands there, promoting when written so. Noted NotAsWritten when
    // the source does not hold that piece of the mover, or a drop is of a kind the mover holds none of, or
    // a promotion is of a piece that does not promote; a square off the board leaves the move unresolved.
    bool TakeSquareMove(const SquareMove& move, std::string_view written);
    const GameMoves& Moves() const { return moves_; }
    int MoveIndex() const { return moves_.moveIndex; }
    bool MovesFull() const { return moves_.moveIndex == kMaxMoves; }

    // ---- Notes, where a report takes them
    bool Noting() const { return hooks_.notes != nullptr; }
    void NoteGame(GameNote note) {
        if (hooks_.notes) hooks_.notes->NoteGame(note);
    }
    void NoteUnstored(Unstored part) {
        if (hooks_.notes) hooks_.notes->NoteUnstored(part);
    }
    // Marks that a rule did not take, after the moves stored so far.
    void NoteLost(LostRule rule, int lines, int moves) {
        if (hooks_.notes) hooks_.notes->NoteLost(rule, moves_.moveIndex, lines, moves);
    }

    // ---- The end of a game (state is not BeforeFirst): the notes every reader makes on a game as a whole,
    // then the game handed over. A game to be written that stored no move gets the end marker at slot 0,
    // so that it is never written with the moves of a game before it.
    void EndGame(ReaderState state, bool write = true);
    int GamesRead() const { return gamesRead_; }

private:
    bool ParseAndStore(std::string_view notation, std::string_view written, MoveDoubts known);
    bool StoreMove();

    GameState& state_;
    ReaderHooks hooks_;
    GameMoves moves_;
    int gamesRead_ = 0;
    HeaderFields set_{};       // the fields the game being read has set
    unsigned dateFields_ = 0;  // of year, month, day (bits 0, 1, 2) those it has set
};

inline void StateWrites::Stored(const MoveResult& move, int moveIndex) {
    if (!moveSet) {
        const std::int32_t fields[] = {move.toFile, move.toRank, move.fromFile, move.fromRank, move.promote};
        for (std::int32_t field : fields) usedCarried |= field == kUnsetField;
        moveSet = !usedCarried;
    }
    const int end = moveIndex + 1 < kMaxMoves ? 2 * moveIndex + 3 : 2 * kMaxMoves;
    if (end > block) block = static_cast<std::uint16_t>(end);
}

inline bool GameReading::StoreMove() {
    if (hooks_.writes) hooks_.writes->Stored(state_.move, moves_.moveIndex);
    const MoveCode code = EncodeMove(state_.move);
    state_.moveBlock[2 * moves_.moveIndex] = code[0];
    state_.moveBlock[2 * moves_.moveIndex + 1] = code[1];
    if (++moves_.moveIndex == kMaxMoves) return true;
    state_.moveBlock[2 * moves_.moveIndex] = 0;
    return false;
}

inline bool GameReading::TakeMove(std::string_view notation, std::string_view written) {
    if (hooks_.watcher) hooks_.watcher->Before(moves_, state_.move, notation);
    return ParseAndStore(notation, written, {});
}

inline bool GameReading::ParseAndStore(std::string_view notation, std::string_view written, MoveDoubts known) {
    const MoveOutcome outcome = ParseMove(moves_.board, notation, state_.move, moves_.moveIndex, moves_.hands);
    if (hooks_.notes)
        if (const MoveDoubts doubts = known | outcome.Doubts())
            hooks_.notes->NoteMove(moves_.moveIndex, written, doubts);
    return StoreMove();
}

}  // namespace kumiban
