#include "convert/run_report.h"

#include "convert/platform.h"

namespace kumiban {

bool GameReport::InDoubt() const {
    if (notes || !lost.empty()) return true;
    for (const MoveNote& note : moveNotes)
        if (note.doubts & ~kMendedDoubts) return true;
    return false;
}

bool GameReport::Mended() const {
    for (const MoveNote& note : moveNotes)
        if (note.doubts & kMendedDoubts) return true;
    return false;
}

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
    if (skip != FileSkip::None || unmapped) return true;
    for (const GameReport& game : games)
        if (game.number == 0 || game.InDoubt() || game.Mended()) return true;
    return false;
}

void RunReport::Add(const FileReport& file, ReportFiles keep) {
    ++filesMatched;
    filesUnmapped += file.unmapped > 0;
    int written = 0;
    for (const GameReport& game : file.games) {
        written += game.number != 0;
        gamesSkipped += game.number == 0;
        gamesInDoubt += game.number != 0 && game.InDoubt();
        gamesMended += game.number != 0 && game.Mended();
    }
    gamesWritten += written;
    filesWithoutGame += written == 0;
    if (keep == ReportFiles::Every || (keep == ReportFiles::Noted && file.Noted())) files.push_back(file);
}

std::string_view SkipCode(FileSkip skip) {
    switch (skip) {
        case FileSkip::None: return "";
        case FileSkip::NotRegular: return "not-regular";
        case FileSkip::Held: return "held";
        case FileSkip::NoPermission: return "no-permission";
        case FileSkip::TooLong: return "too-long";
        case FileSkip::NoGame: return "no-game";
        case FileSkip::LooksUtf8: return "utf-8";
        case FileSkip::LooksUtf16: return "utf-16";
    }
    return "";
}

std::string_view SkipText(FileSkip skip) {
    switch (skip) {
        case FileSkip::None: return "";
        case FileSkip::NotRegular: return "not a regular file";
        case FileSkip::Held: return "held by another program";
        case FileSkip::NoPermission: return "no permission to read it";
        case FileSkip::TooLong: return "the folder and the name make too long a path";
        case FileSkip::NoGame: return "no 先手： line";
        case FileSkip::LooksUtf8: return "looks like UTF-8, not Shift-JIS (the lenient reading takes it)";
        case FileSkip::LooksUtf16: return "looks like UTF-16, not Shift-JIS (the lenient reading takes it with a byte-order mark)";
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
        case kSecondLineMissing: return "no-second-line";
        case kNoMoves: return "no-moves";
        case kHandicap: return "handicap";
        case kMoreGames: return "more-games";
    }
    return "";
}

std::string_view GameNoteText(GameNote note, bool lenient) {
    switch (note) {
        case kSecondLineMissing: return "no 後手： line: the second player, the result and the moves are the game before's";
        case kNoMoves: return "no move: the move block holds what the games before left in it";
        case kHandicap:
            return lenient ? "a handicap game (手合割): not written, the format has no place for its starting position"
                           : "a handicap game (手合割): replayed from the even starting position, the format has no "
                             "place for another one";
        case kMoreGames:
            return "the file goes on with another game (a 先手： line after the moves began), which is not read as a "
                   "game of its own (the lenient reading takes each)";
    }
    return "";
}

std::string_view DoubtCode(MoveDoubt doubt) {
    switch (doubt) {
        case kUnresolved: return "unresolved";
        case kDropNotHeld: return "drop-not-held";
        case kDragonSecondSearch: return "dragon-second-search";
        case kMendedSource: return "mended-source";
        case kMendedToDrop: return "mended-to-drop";
        case kSourceNotMover: return "source-not-mover";
    }
    return "";
}

std::string_view DoubtText(MoveDoubt doubt) {
    switch (doubt) {
        case kUnresolved: return "no piece can make it: nothing was played, the stored source is the move before's";
        case kDropNotHeld: return "stored as a drop of a kind the mover held none of";
        case kDragonSecondSearch: return "the dragon was found only with 右/左 ignored";
        case kMendedSource: return "the first piece found was pinned: another one was taken";
        case kMendedToDrop: return "no piece could make it legally: stored as a drop";
        case kSourceNotMover: return "the written source holds no piece of the mover: the notation was searched";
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

namespace {

std::string Count(int n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}


void AddGameLines(std::string& out, const std::string& name, const GameReport& game, bool lenient) {
    const std::string head = name + ": " + (game.number ? "game " + std::to_string(game.number) : "a game") + ": ";
    for (GameNote note : kGameNotes)
        if (game.notes & note) out += head + std::string(GameNoteText(note, lenient)) + "\n";
    for (const MoveNote& m : game.moveNotes) {
        std::string why;
        for (MoveDoubt doubt : kMoveDoubts)
            if (m.doubts & doubt) why += (why.empty() ? "" : "; ") + std::string(DoubtText(doubt));
        out += head + "move " + std::to_string(m.ply) + " " + m.text + ": " + why + "\n";
    }
    for (const LostMoves& l : game.lost)
        out += head + Count(l.moves, "move", "moves") + " not read, " + std::string(LostText(l.rule)) +
               " (after move " + std::to_string(l.after) + ", " + Count(l.lines, "line", "lines") + ")\n";
}

}  // namespace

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
    if (r.filesUnmapped) part(Count(r.filesUnmapped, "file has", "files have") + " characters that Shift-JIS lacks");
    return text.empty() ? text : text + ".";
}

std::string ReportDetails(const RunReport& report, bool lenient) {
    std::string out;
    for (const FileReport& file : report.files) {
        const std::string name = DisplayName(file.name);
        if (file.skip != FileSkip::None) out += name + ": no game: " + std::string(SkipText(file.skip)) + "\n";
        if (file.unmapped)
            out += name + ": " + Count(file.unmapped, "character", "characters") + " that Shift-JIS lacks written 〓\n";
        for (const GameReport& game : file.games) AddGameLines(out, name, game, lenient);
    }
    return out;
}

}  // namespace kumiban
