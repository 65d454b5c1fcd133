#pragma once
// What a batch run read and what it did not: for each matched name the games it became or why it gave
// none, and for each game the notes on its moves. Plain values, filled by the run beside its outcome;
// the texts at the end are the ones the front ends show, in the user's language.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/encoding.h"
#include "convert/language.h"
#include "convert/reader_notes.h"
#include "convert/record_format.h"
#include "convert/run_files.h"

namespace kumiban {

// Why a file that was read gave no game.
enum class NoGameReason : std::uint8_t {
    None,
    NoFirstLine,  // no 先手： line
    LooksUtf8,    // no game, and the bytes are UTF-8 (the lenient reading takes them)
    LooksUtf16,   // no game, and the bytes are UTF-16
    NoRecord,     // (lenient) nothing in it reads as a game
    Handicap,     // (lenient) only games the format has no place for: another starting position
};

inline constexpr GameNote kGameNotes[] = {GameNote::SecondLineMissing, GameNote::NoMoves, GameNote::Handicap,
                                          GameNote::MoreGames};
inline constexpr MoveDoubt kMoveDoubts[] = {
    MoveDoubt::Unresolved,   MoveDoubt::DropNotHeld,    MoveDoubt::DragonSecondSearch, MoveDoubt::MendedSource,
    MoveDoubt::MendedToDrop, MoveDoubt::SourceNotMover, MoveDoubt::NotAsWritten};
inline constexpr Unstored kUnstoredParts[] = {Unstored::SideLines, Unstored::Comments, Unstored::Times};
inline constexpr HeaderField kHeaderFields[] = {HeaderField::Date, HeaderField::FirstName, HeaderField::SecondName,
                                                HeaderField::Result};
// The doubts of a move taken other than written; the others leave a move in doubt.
inline constexpr MoveDoubts kMendedDoubts = {MoveDoubt::DragonSecondSearch, MoveDoubt::MendedSource,
                                             MoveDoubt::MendedToDrop};

struct MoveNote {
    int ply = 0;  // the move's number in its game, from 1
    MoveDoubts doubts{};
    std::string text;  // the move as written, its mark by the side to move, UTF-8 ("▲２六金")
};

struct LostMoves {
    LostRule rule;
    int after = 0;  // moves stored when the first of them was met
    int lines = 0;  // lines they stood on
    int moves = 0;  // marks (▲ △) among them
};

struct GameReport {
    int number = 0;  // its place in the game list file, from 1; 0 when it was not written
    int moves = 0;   // moves it stored
    GameNotes notes{};
    UnstoredParts unstored{};  // what the record held that the game does not keep
    HeaderFields carried{};    // fields that hold what an earlier game or the default left
    MoveDoubts doubts{};       // of all its moves together, also where moveNotes are not kept
    std::vector<MoveNote> moveNotes;
    std::vector<LostMoves> lost;  // at most one a rule, in the order first met

    // A note other than NoMoves, an unresolved move, a drop not held, or moves the reading rules left out.
    bool InDoubt() const;
    bool Mended() const;  // a move taken other than written
    bool Cut() const;     // more moves than the 256 a game holds
    // Anything to say.
    bool Noted() const { return number == 0 || notes || InDoubt() || Mended() || Cut() || unstored || carried; }
    void Lose(LostRule rule, int after, int lines, int marks);
};

struct FileReport {
    std::string name;                          // as listed, the folder's prefix left out
    InputProblem unread = InputProblem::None;  // why it was not read: NotRegular, Held, NoPermission, TooLong
    NoGameReason noGame = NoGameReason::None;  // why it was read and gave no game
    TextEncoding encoding = TextEncoding::ShiftJis;
    RecordFormat format = RecordFormat::Ki2;     // (lenient) the format it was read as
    RecordFormat looksLike = RecordFormat::Ki2;  // (strict) another format its first lines show
    int unmapped = 0;                            // characters that Shift-JIS lacks, written 〓 (lenient reading)
    std::vector<GameReport> games;               // in the order they were read, skipped ones included

    bool Skipped() const { return unread != InputProblem::None || noGame != NoGameReason::None; }
    // (strict) a record the lenient reading takes: KIF, CSA, or KI2 in UTF-8 or UTF-16.
    bool OtherFormat() const {
        return looksLike != RecordFormat::Ki2 || noGame == NoGameReason::LooksUtf8 ||
               noGame == NoGameReason::LooksUtf16;
    }
    bool Noted() const;  // anything to say beyond the numbers of clean games
};

// Which files a report keeps beside its counts: none; those with something to say, with their games that
// have; every one, with every game.
enum class ReportFiles : std::uint8_t { None, Noted, Every };

struct RunReport {
    std::string folder;             // the prefix the names are listed under, as given
    bool lenient = false;           // the reading of the run
    std::vector<FileReport> files;  // the matched names kept (ReportFiles), in listing order
    // Over every matched name, listed or not.
    int filesMatched = 0, filesWithoutGame = 0, filesUnmapped = 0;
    int filesOtherFormat = 0;  // (strict) files that the lenient reading takes (FileReport::OtherFormat)
    int gamesWritten = 0, gamesSkipped = 0, gamesInDoubt = 0, gamesMended = 0;
    int gamesCut = 0;        // written games that held more moves than the 256 a game holds
    int gamesEmpty = 0;      // written games without a move (GameNote::NoMoves)
    int gamesNotStored = 0;  // written games whose record held side lines, comments or times

    bool Noted() const {
        return filesWithoutGame || filesUnmapped || filesOtherFormat || gamesSkipped || gamesInDoubt || gamesMended ||
               gamesCut || gamesEmpty || gamesNotStored;
    }
};

// The run report filled as the files are read: the readers' notes go to the game being read; each game as
// it ends and each file are counted in, and kept as `keep` says. Where no file is kept, nothing of a game
// outlives its end and move notes keep no text.
class ReportNotes final : public ReaderNotes {
public:
    ReportNotes(RunReport& report, ReportFiles keep) : report_(report), keep_(keep) {}

    // A matched name: its report, whose fields beside the games the caller fills before EndFile.
    FileReport& StartFile(std::string_view name);
    FileReport& File() { return file_; }
    void NoteGame(GameNote note) override { game_.notes |= note; }
    void NoteMove(int moveIndex, std::string_view written, MoveDoubts doubts) override;
    void NoteLost(LostRule rule, int after, int lines, int moves) override { game_.Lose(rule, after, lines, moves); }
    void NoteUnstored(Unstored part) override { game_.unstored |= part; }
    // The game the notes since the last one were on has ended; number is its place in the game list file,
    // 0 when it was not written.
    void EndGame(const GameEnd& end, int number);
    void EndFile();

private:
    RunReport& report_;
    ReportFiles keep_;
    FileReport file_;
    GameReport game_;
    int written_ = 0;  // games of the file written
};

// ---- Texts (UTF-8): short codes for machines, sentences for people

std::string_view SkipCode(const FileReport& file);  // "no-game"; empty when it gave a game
std::string_view EncodingCode(TextEncoding e);      // "utf-8-bom"
std::string_view GameNoteCode(GameNote note);       // "no-second-line"
std::string_view DoubtCode(MoveDoubt doubt);        // "drop-not-held"
std::string_view LostCode(LostRule rule);           // "past-sixth"
std::string_view UnstoredCode(Unstored part);       // "side-lines"
std::string_view CarriedCode(HeaderField field);    // "date"
// Why a file gave no game ("no 先手： line", "先手： の行がありません"); empty when it gave one. The report's
// JSON holds it in English.
std::string SkipText(const FileReport& file, Language language);

// One sentence on what was noted ("2 of 30 files gave no game; 3 of 28 games hold moves in doubt.",
// "30ファイル中2ファイルは棋譜になりませんでした。28局中3局に疑わしい指し手があります。"), empty when nothing was.
// The front end adds how to see the rest.
std::string ReportSummary(const RunReport& report, Language language);

// One thing the report notes: on a file, on one of its games, or on one move of a game.
struct ReportLine {
    std::string file;  // as listed, the folder's prefix left out, shown as DisplayName shows it
    int game = 0;      // its place in the game list file; 0 on the file as a whole or on a game not written
    int ply = 0;       // the move's number in its game; 0 on no one move
    std::string move;  // the move as written, its mark by the side to move ("▲２六金"); empty on no one move
    std::string note;
    bool unwritten = false;  // on a game that was not written
    bool operator==(const ReportLine&) const = default;
};

// The lines of each listed file with something to say, in listing order: why it gave no game, the
// characters that Shift-JIS lacks, another format it looks like (strict), then each game's notes, moves
// in doubt or taken other than written, moves left out, parts not stored and fields carried.
std::vector<ReportLine> ReportDetailLines(const RunReport& report, Language language);

// Those lines as text, each with its place:
//   b.ki2: no game: looks like UTF-8, not Shift-JIS (the lenient reading takes it)
//   c.ki2: game 4: move 37 ▲２六金: stored as a drop of a kind the mover held none of
//   c.ki2: 第4局: 37手目 ▲２六金: 持駒にない駒を打つ手として保存しました
std::string ReportDetails(const RunReport& report, Language language);

}  // namespace kumiban
