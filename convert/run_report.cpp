#include "convert/run_report.h"

#include <optional>

#include "convert/lenient_moves.h"
#include "convert/transcode.h"

namespace kumiban {

bool GameReport::InDoubt() const {
    for (const LostMoves& l : lost)
        if (l.rule != LostRule::Past256) return true;
    return notes.Without(GameNote::NoMoves) || doubts.Without(kMendedDoubts);
}
bool GameReport::Mended() const { return doubts.Any(kMendedDoubts); }
bool GameReport::Cut() const {
    for (const LostMoves& l : lost)
        if (l.rule == LostRule::Past256) return true;
    return false;
}

void GameReport::Lose(LostRule rule, int after, int lines, int marks) {
    for (LostMoves& l : lost) {
        if (l.rule != rule) continue;
        l.lines += lines;
        l.moves += marks;
        return;
    }
    lost.push_back({rule, after, lines, marks});
}

bool FileReport::Noted() const {
    if (Skipped() || unmapped) return true;
    for (const GameReport& game : games)
        if (game.Noted()) return true;
    return false;
}

FileReport& ReportNotes::StartFile(std::string_view name) {
    file_.name.assign(name);
    file_.unread = InputProblem::None, file_.noGame = NoGameReason::None;
    file_.encoding = TextEncoding::ShiftJis, file_.unmapped = 0;
    file_.format = file_.looksLike = RecordFormat::Ki2;
    file_.games.clear();
    game_ = {};
    written_ = 0;
    return file_;
}

void ReportNotes::NoteMove(int moveIndex, std::string_view written, MoveDoubts doubts) {
    game_.doubts |= doubts;
    if (keep_ == ReportFiles::None) return;
    std::string_view text = written.substr(0, FindMark(written, 0));
    for (bool trimmed = false; !trimmed;) {
        trimmed = true;
        if (text.ends_with(' ') || text.ends_with('\t') || text.ends_with('\r') || text.ends_with('\n'))
            text.remove_suffix(1), trimmed = false;
        else if (text.ends_with("\x81\x40"))  // 　
            text.remove_suffix(2), trimmed = false;
    }
    game_.moveNotes.push_back({moveIndex + 1, doubts, (moveIndex % 2 ? "△" : "▲") + ShiftJisAsUtf8(text)});
}

void ReportNotes::EndGame(const GameEnd& end, int number) {
    game_.number = number;
    game_.moves = end.moves;
    game_.carried = end.carried;
    if (number == 0) {
        ++report_.gamesSkipped;
    } else {
        ++written_, ++report_.gamesWritten;
        report_.gamesInDoubt += game_.InDoubt();
        report_.gamesMended += game_.Mended();
        report_.gamesCut += game_.Cut();
        report_.gamesEmpty += game_.notes.Has(GameNote::NoMoves);
        report_.gamesNotStored += bool(game_.unstored);
    }
    if (keep_ == ReportFiles::Every || (keep_ == ReportFiles::Noted && game_.Noted()))
        file_.games.push_back(std::move(game_));
    game_ = {};
}

void ReportNotes::EndFile() {
    ++report_.filesMatched;
    report_.filesUnmapped += file_.unmapped > 0;
    report_.filesWithoutGame += written_ == 0;
    report_.filesOtherFormat += !report_.lenient && file_.OtherFormat();
    if (keep_ == ReportFiles::Every || (keep_ == ReportFiles::Noted && file_.Noted())) report_.files.push_back(file_);
}

std::string_view SkipCode(const FileReport& file) {
    switch (file.unread) {
        case InputProblem::NotRegular: return "not-regular";
        case InputProblem::Held: return "held";
        case InputProblem::NoPermission: return "no-permission";
        case InputProblem::TooLong: return "too-long";
        default: break;
    }
    switch (file.noGame) {
        case NoGameReason::None: return "";
        case NoGameReason::NoFirstLine: return "no-game";
        case NoGameReason::LooksUtf8: return "utf-8";
        case NoGameReason::LooksUtf16: return "utf-16";
        case NoGameReason::NoRecord: return "no-game";
        case NoGameReason::Handicap: return "handicap";
    }
    return "";
}

std::string_view EncodingCode(TextEncoding e) {
    switch (e) {
        case TextEncoding::ShiftJis: return "shift-jis";
        case TextEncoding::Utf8: return "utf-8";
        case TextEncoding::Utf8Bom: return "utf-8-bom";
        case TextEncoding::Utf16Le: return "utf-16le";
        case TextEncoding::Utf16Be: return "utf-16be";
    }
    return "";
}

std::string_view GameNoteCode(GameNote note) {
    switch (note) {
        case GameNote::SecondLineMissing: return "no-second-line";
        case GameNote::NoMoves: return "no-moves";
        case GameNote::Handicap: return "handicap";
        case GameNote::MoreGames: return "more-games";
    }
    return "";
}

std::string_view DoubtCode(MoveDoubt doubt) {
    switch (doubt) {
        case MoveDoubt::Unresolved: return "unresolved";
        case MoveDoubt::DropNotHeld: return "drop-not-held";
        case MoveDoubt::DragonSecondSearch: return "dragon-second-search";
        case MoveDoubt::MendedSource: return "mended-source";
        case MoveDoubt::MendedToDrop: return "mended-to-drop";
        case MoveDoubt::SourceNotMover: return "source-not-mover";
        case MoveDoubt::NotAsWritten: return "not-as-written";
    }
    return "";
}

std::string_view LostCode(LostRule rule) {
    switch (rule) {
        case LostRule::PastSixth: return "past-sixth";
        case LostRule::OutOfTurn: return "out-of-turn";
        case LostRule::AfterShortLine: return "after-short-line";
        case LostRule::GoteLine: return "gote-line";
        case LostRule::Past256: return "past-256";
    }
    return "";
}

std::string_view UnstoredCode(Unstored part) {
    switch (part) {
        case Unstored::SideLines: return "side-lines";
        case Unstored::Comments: return "comments";
        case Unstored::Times: return "times";
    }
    return "";
}

std::string_view CarriedCode(HeaderField field) {
    switch (field) {
        case HeaderField::Date: return "date";
        case HeaderField::FirstName: return "first";
        case HeaderField::SecondName: return "second";
        case HeaderField::Result: return "result";
    }
    return "";
}

namespace {

// The words of each flag and reason.
// The problems that skip a file (the others stop the run).
std::optional<Phrase> SkipPhrase(InputProblem problem) {
    switch (problem) {
        case InputProblem::NotRegular: return Phrase::NotARegularFile;
        case InputProblem::Held: return Phrase::HeldByAnotherProgram;
        case InputProblem::NoPermission: return Phrase::NoPermissionToRead;
        case InputProblem::TooLong: return Phrase::PathTooLong;
        default: return std::nullopt;
    }
}

Phrase SkipPhrase(NoGameReason reason) {
    switch (reason) {
        case NoGameReason::LooksUtf8: return Phrase::LooksUtf8;
        case NoGameReason::LooksUtf16: return Phrase::LooksUtf16;
        case NoGameReason::NoRecord: return Phrase::NoRecord;
        case NoGameReason::Handicap: return Phrase::OnlyHandicaps;
        default: return Phrase::NoFirstLine;
    }
}

Phrase GameNotePhrase(GameNote note, bool lenient) {
    switch (note) {
        case GameNote::SecondLineMissing: return Phrase::NoSecondLine;
        case GameNote::NoMoves: return Phrase::NoMoves;
        case GameNote::Handicap: return lenient ? Phrase::HandicapNotWritten : Phrase::HandicapReplayed;
        case GameNote::MoreGames: break;
    }
    return Phrase::MoreGames;
}

Phrase DoubtPhrase(MoveDoubt doubt) {
    switch (doubt) {
        case MoveDoubt::Unresolved: return Phrase::Unresolved;
        case MoveDoubt::DropNotHeld: return Phrase::DropNotHeld;
        case MoveDoubt::DragonSecondSearch: return Phrase::DragonSecondSearch;
        case MoveDoubt::MendedSource: return Phrase::MendedSource;
        case MoveDoubt::MendedToDrop: return Phrase::MendedToDrop;
        case MoveDoubt::SourceNotMover: return Phrase::SourceNotMover;
        case MoveDoubt::NotAsWritten: break;
    }
    return Phrase::NotAsWritten;
}

// The rules that leave moves out as the reading goes; the 256th move ends a game's block instead.
Phrase LostPhrase(LostRule rule) {
    switch (rule) {
        case LostRule::PastSixth: return Phrase::PastSixth;
        case LostRule::OutOfTurn: return Phrase::OutOfTurn;
        case LostRule::AfterShortLine: return Phrase::AfterShortLine;
        default: return Phrase::GoteLine;
    }
}

Phrase UnstoredPhrase(Unstored part) {
    switch (part) {
        case Unstored::SideLines: return Phrase::SideLines;
        case Unstored::Comments: return Phrase::Comments;
        case Unstored::Times: break;
    }
    return Phrase::Times;
}

Phrase CarriedPhrase(HeaderField field) {
    switch (field) {
        case HeaderField::Date: return Phrase::TheDate;
        case HeaderField::FirstName: return Phrase::TheFirstPlayer;
        case HeaderField::SecondName: return Phrase::TheSecondPlayer;
        case HeaderField::Result: break;
    }
    return Phrase::TheResult;
}

std::string Num(int n) { return std::to_string(n); }

// The words of every flag of the set, in the order of all, joined.
template <class Flag, class Bits, std::size_t N>
std::string Listed(FlagSet<Flag, Bits> set, const Flag (&all)[N], Phrase (*phrase)(Flag), Language language,
                   Phrase join = Phrase::ListJoin) {
    std::string out;
    for (Flag f : all)
        if (set.Has(f)) out += (out.empty() ? "" : Say(language, join)) + Say(language, phrase(f));
    return out;
}

// (strict) "looks like KIF, which the lenient reading takes (--lenient, ほかの書式の棋譜も読む)"
std::string OtherFormatText(const FileReport& file, Language language) {
    const std::string_view format = FormatName(file.looksLike);
    if (file.noGame == NoGameReason::LooksUtf8) return Say(language, Phrase::LooksLikeIn, {format, "UTF-8"});
    if (file.noGame == NoGameReason::LooksUtf16) return Say(language, Phrase::LooksLikeIn, {format, "UTF-16"});
    return Say(language, Phrase::LooksLike, {format});
}

void AddGameLines(std::vector<ReportLine>& lines, const std::string& name, const GameReport& game, bool lenient,
                  Language language) {
    const auto add = [&](int ply, std::string_view move, std::string note) {
        lines.push_back({name, game.number, ply, std::string(move), std::move(note), game.number == 0});
    };
    for (GameNote note : kGameNotes)
        if (game.notes.Has(note)) add(0, {}, Say(language, GameNotePhrase(note, lenient)));
    for (const MoveNote& m : game.moveNotes)
        add(m.ply, m.text, Listed(m.doubts, kMoveDoubts, DoubtPhrase, language, Phrase::PartsJoin));
    for (const LostMoves& l : game.lost)
        add(0, {},
            l.rule == LostRule::Past256
                ? Say(language, Phrase::CutAt256, {Num(l.moves), Num(l.after + 1)})
                : Say(language, Phrase::MovesNotRead,
                      {Num(l.moves), Say(language, LostPhrase(l.rule)), Num(l.after), Num(l.lines)}));
    if (game.unstored)
        add(0, {}, Say(language, Phrase::NotStored, {Listed(game.unstored, kUnstoredParts, UnstoredPhrase, language)}));
    if (game.carried)
        add(0, {}, Say(language, Phrase::Carried, {Listed(game.carried, kHeaderFields, CarriedPhrase, language)}));
}

}  // namespace

std::string SkipText(const FileReport& file, Language language) {
    if (const std::optional<Phrase> unread = SkipPhrase(file.unread)) return Say(language, *unread);
    if (file.noGame != NoGameReason::None) return Say(language, SkipPhrase(file.noGame));
    return {};
}

std::string ReportSummary(const RunReport& r, Language language) {
    const struct {
        int count;
        Phrase phrase;
        int of;
    } parts[] = {
        {r.filesWithoutGame, Phrase::FilesGaveNoGame, r.filesMatched},
        {r.gamesSkipped, Phrase::GamesNotWritten, 0},
        {r.gamesInDoubt, Phrase::GamesInDoubt, r.gamesWritten},
        {r.gamesMended, Phrase::GamesMended, 0},
        {r.gamesCut, Phrase::GamesCut, 0},
        {r.gamesEmpty, Phrase::GamesEmpty, 0},
        {r.gamesNotStored, Phrase::GamesNotStored, 0},
        {r.filesUnmapped, Phrase::FilesUnmapped, 0},
        {r.filesOtherFormat, Phrase::FilesOtherFormat, 0},
    };
    std::string text;
    for (const auto& part : parts) {
        if (part.count == 0) continue;
        if (!text.empty()) text += Say(language, Phrase::PartsJoin);
        text += Say(language, part.phrase, {Num(part.count), Num(part.of)});
    }
    return text.empty() ? text : text + Say(language, Phrase::PartsEnd);
}

// A KI2 file skipped as UTF-8 or UTF-16: its line of no game already says that the lenient reading takes it.
bool SaidInSkip(const FileReport& file) {
    return file.looksLike == RecordFormat::Ki2 &&
           (file.noGame == NoGameReason::LooksUtf8 || file.noGame == NoGameReason::LooksUtf16);
}

std::vector<ReportLine> ReportDetailLines(const RunReport& report, Language language) {
    std::vector<ReportLine> lines;
    for (const FileReport& file : report.files) {
        const std::string name = DisplayName(file.name);
        const auto add = [&](std::string note) { lines.push_back({name, 0, 0, {}, std::move(note)}); };
        if (file.Skipped()) add(Say(language, Phrase::NoGame, {SkipText(file, language)}));
        if (file.unmapped) add(Say(language, Phrase::Unmapped, {Num(file.unmapped)}));
        if (!report.lenient && file.OtherFormat() && !SaidInSkip(file)) add(OtherFormatText(file, language));
        for (const GameReport& game : file.games) AddGameLines(lines, name, game, report.lenient, language);
    }
    return lines;
}

std::string ReportDetails(const RunReport& report, Language language) {
    std::string out;
    for (const ReportLine& line : ReportDetailLines(report, language)) {
        out += line.file + ": ";
        if (line.game) out += Say(language, Phrase::GameHead, {Num(line.game)}) + ": ";
        if (line.unwritten) out += Say(language, Phrase::UnwrittenGameHead) + ": ";
        if (line.ply) out += Say(language, Phrase::MoveHead, {Num(line.ply), line.move}) + ": ";
        out += line.note + "\n";
    }
    return out;
}

}  // namespace kumiban
