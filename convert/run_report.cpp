#include "convert/run_report.h"

#include "convert/lenient_moves.h"
#include "convert/transcode.h"

namespace kumiban {

bool GameReport::InDoubt() const { return notes || !lost.empty() || doubts.Without(kMendedDoubts); }
bool GameReport::Mended() const { return doubts.Any(kMendedDoubts); }

void GameReport::Lose(LostRule rule, int after, int lines, int moves) {
    for (LostMoves& l : lost) {
        if (l.rule != rule) continue;
        l.lines += lines;
        l.moves += moves;
        return;
    }
    lost.push_back({rule, after, lines, moves});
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
    report_.gamesNotStored += number != 0 && game_.unstored;
    written_ += number != 0;
    report_.gamesWritten += number != 0;
    report_.gamesSkipped += number == 0;
    report_.gamesInDoubt += number != 0 && game_.InDoubt();
    report_.gamesMended += number != 0 && game_.Mended();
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

std::string_view SkipText(const FileReport& file) {
    switch (file.unread) {
        case InputProblem::NotRegular: return "not a regular file";
        case InputProblem::Held: return "held by another program";
        case InputProblem::NoPermission: return "no permission to read it";
        case InputProblem::TooLong: return "the folder and the name make too long a path";
        default: break;
    }
    switch (file.noGame) {
        case NoGameReason::None: return "";
        case NoGameReason::NoFirstLine: return "no 先手： line";
        case NoGameReason::LooksUtf8: return "looks like UTF-8, not Shift-JIS (the lenient reading takes it)";
        case NoGameReason::LooksUtf16:
            return "looks like UTF-16, not Shift-JIS (the lenient reading takes it with a byte-order mark)";
        case NoGameReason::NoRecord: return "nothing in it reads as a game record";
        case NoGameReason::Handicap:
            return "only games that do not start from the standard position (a handicap, a board diagram, pieces in "
                   "hand), which the format has no place for";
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

std::string_view GameNoteText(GameNote note, bool lenient) {
    switch (note) {
        case GameNote::SecondLineMissing: return "no 後手： line: the second player and the result are the game before's, and no move was read";
        case GameNote::NoMoves: return "no move: written with an empty move block";
        case GameNote::Handicap:
            return lenient ? "not from the standard starting position (手合割 other than 平手, a board diagram, pieces in "
                             "hand): not written, the format has no place for it"
                           : "a handicap game (手合割): replayed from the even starting position, the format has no "
                             "place for another one";
        case GameNote::MoreGames:
            return "the file goes on with another game (a 先手： line after the moves began), which is not read as a "
                   "game of its own (the lenient reading takes each)";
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

std::string_view DoubtText(MoveDoubt doubt) {
    switch (doubt) {
        case MoveDoubt::Unresolved: return "no piece can make it: nothing was played, the stored source is the move before's";
        case MoveDoubt::DropNotHeld: return "stored as a drop of a kind the mover held none of";
        case MoveDoubt::DragonSecondSearch: return "the dragon was found only with 右/左 ignored";
        case MoveDoubt::MendedSource: return "the first piece found was pinned: another one was taken";
        case MoveDoubt::MendedToDrop: return "no piece could make it legally: stored as a drop";
        case MoveDoubt::SourceNotMover: return "the written source holds no piece of the mover: the notation was searched";
        case MoveDoubt::NotAsWritten:
            return "the source does not hold the piece written, or the mover holds none to drop: played as written";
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

std::string_view LostText(LostRule rule) {
    switch (rule) {
        case LostRule::PastSixth: return "behind the sixth move of a line";
        case LostRule::OutOfTurn: return "out of the ▲△ turn on their line";
        case LostRule::AfterShortLine: return "on move lines after a line of fewer than six moves";
        case LostRule::GoteLine: return "on lines beginning with △";
        case LostRule::Past256: return "behind the 256th move";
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

std::string_view UnstoredText(Unstored part) {
    switch (part) {
        case Unstored::SideLines: return "side lines (変化)";
        case Unstored::Comments: return "comments";
        case Unstored::Times: return "times (消費時間)";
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

std::string_view CarriedText(HeaderField field) {
    switch (field) {
        case HeaderField::Date: return "the date";
        case HeaderField::FirstName: return "the first player";
        case HeaderField::SecondName: return "the second player";
        case HeaderField::Result: return "the result";
    }
    return "";
}

namespace {

std::string Count(int n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}


template <class Flag, class Bits, std::size_t N>
std::string Listed(FlagSet<Flag, Bits> set, const Flag (&all)[N], std::string_view (*text)(Flag)) {
    std::string out;
    for (Flag f : all)
        if (set.Has(f)) out += (out.empty() ? "" : ", ") + std::string(text(f));
    return out;
}

void AddGameLines(std::string& out, const std::string& name, const GameReport& game, bool lenient) {
    const std::string head = name + ": " + (game.number ? "game " + std::to_string(game.number) : "a game") + ": ";
    for (GameNote note : kGameNotes)
        if (game.notes.Has(note)) out += head + std::string(GameNoteText(note, lenient)) + "\n";
    for (const MoveNote& m : game.moveNotes) {
        std::string why;
        for (MoveDoubt doubt : kMoveDoubts)
            if (m.doubts.Has(doubt)) why += (why.empty() ? "" : "; ") + std::string(DoubtText(doubt));
        out += head + "move " + std::to_string(m.ply) + " " + m.text + ": " + why + "\n";
    }
    for (const LostMoves& l : game.lost)
        out += head + Count(l.moves, "move", "moves") + " not read, " + std::string(LostText(l.rule)) +
               " (after move " + std::to_string(l.after) + ", " + Count(l.lines, "line", "lines") + ")\n";
    if (game.unstored) out += head + NotStoredText(game.unstored) + "\n";
    if (game.carried) out += head + CarriedLine(game.carried) + "\n";
}

}  // namespace

std::string NotStoredText(UnstoredParts parts) {
    return "read past, not stored: " + Listed(parts, kUnstoredParts, UnstoredText);
}

std::string CarriedLine(HeaderFields fields) {
    return Listed(fields, kHeaderFields, CarriedText) + " not in its record: as an earlier game or the default left it";
}

std::string OtherFormatText(const FileReport& file) {
    const std::string_view in = file.noGame == NoGameReason::LooksUtf8    ? " in UTF-8"
                                : file.noGame == NoGameReason::LooksUtf16 ? " in UTF-16"
                                                                          : "";
    return "looks like " + std::string(FormatName(file.looksLike)) + std::string(in) +
           ", which the lenient reading takes (--lenient, ほかの書式の棋譜も読む)";
}

std::string ReportSummary(const RunReport& r) {
    std::string text;
    const auto part = [&](std::string s) { text += (text.empty() ? "" : "; ") + s; };
    if (r.filesWithoutGame)
        part(std::to_string(r.filesWithoutGame) + " of " + Count(r.filesMatched, "file", "files") + " gave no game");
    if (r.gamesSkipped) part(Count(r.gamesSkipped, "game was", "games were") + " not written");
    if (r.gamesInDoubt)
        part(std::to_string(r.gamesInDoubt) + " of " + Count(r.gamesWritten, "game", "games") +
             (r.gamesInDoubt == 1 ? " holds" : " hold") + " moves in doubt");
    if (r.gamesMended) part(Count(r.gamesMended, "game has", "games have") + " moves taken other than written");
    if (r.gamesNotStored)
        part(Count(r.gamesNotStored, "game holds", "games hold") + " side lines, comments or times, which are not stored");
    if (r.filesUnmapped) part(Count(r.filesUnmapped, "file has", "files have") + " characters that Shift-JIS lacks");
    if (r.filesOtherFormat)
        part(Count(r.filesOtherFormat, "file looks", "files look") +
             " like KIF, CSA or KI2 in UTF-8 or UTF-16, which --lenient (ほかの書式の棋譜も読む) reads");
    return text.empty() ? text : text + ".";
}

std::string ReportDetails(const RunReport& report, bool lenient) {
    std::string out;
    for (const FileReport& file : report.files) {
        const std::string name = DisplayName(file.name);
        if (file.Skipped()) out += name + ": no game: " + std::string(SkipText(file)) + "\n";
        if (file.unmapped)
            out += name + ": " + Count(file.unmapped, "character", "characters") + " that Shift-JIS lacks written 〓\n";
        if (!report.lenient && file.OtherFormat()) out += name + ": " + OtherFormatText(file) + "\n";
        for (const GameReport& game : file.games) AddGameLines(out, name, game, lenient);
    }
    return out;
}

}  // namespace kumiban
