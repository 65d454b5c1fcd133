#include "cli/dump_command.h"

#include <string>

#include "export/dump.h"
#include "convert/game_files.h"
#include "convert/platform.h"

namespace kumiban::cli {

const std::string_view kDumpUsage = "  kumiban-cli dump [--usi] [--check] GAMELIST\n";

const std::string_view kDumpHelp = R"(dump     Prints the games of GAMELIST and its move file. Each game is one
         header line
             #N date=YYYY-MM-DD result=R moves=M first="NAME" second="NAME"
         (R is none, first-won, second-won, or the stored number; names are
         shown as UTF-8, with U+FFFD for bytes that do not decode and for
         control characters, and " and \ escaped by a backslash), followed by
         one line per stored move: its number, right-aligned in three
         columns, a space and the move, replayed from the initial position,
         for example
               1 ▲７六歩(77)
              24 △同　歩(34)
              57 ▲５五角打
              81 ▲２三歩成(24)
         Promoted pieces go by their names (と 成香 成桂 成銀 馬 龍); 不成
         marks a move that could have promoted and did not; 同 a move to the
         previous move's destination. With --usi the moves are written in USI
         notation (7g7f, B*5e, 2c2b+). A move code whose squares cannot be
         read (a square number outside 1..81, a drop kind outside 1..7) is
         written invalid[XX,YY] with its two bytes in hex; it leaves the
         board as it was and the move after it is not written 同. A move that
         the rules do not allow is written with a ? and the reasons:
              31 ▲７四飛(28)? onto its own piece, not a move of that piece
         (not in hand, onto an occupied square, no piece on the source, the
         other side's piece, onto its own piece, not a move of that piece,
         cannot promote, left where it can never move, a second pawn on the
         file, leaves its king attacked); it is played as stored all the
         same. A game's moves end at the first destination byte of 0, or
         after all 256 slots. With --check only the games with an invalid or
         flagged move are printed, and the exit status is 1 when there is
         one. Both files are read under a shared lock, so a dump waits for a
         run that is writing them.
)";

namespace {

// A file read back under a shared lock, as the dump reads it.
class LockedFile : public DumpSource {
public:
    SystemError Open(const std::string& path) { return file_.Open(path); }
    std::int64_t Size() const override { return file_.Size(); }
    bool ReadAt(std::int64_t offset, void* bytes, std::size_t size, std::string& error) override {
        const SystemError failed = file_.ReadAt(offset, bytes, size);
        if (failed) error = DescribeError(failed);
        return !failed;
    }

private:
    SharedFile file_;
};

}  // namespace

int Dump(const Args& args) {
    DumpOptions options;
    std::vector<std::string_view> paths;
    ArgumentWalk walk(args);
    while (const std::optional<std::string_view> a = walk.NextOption(paths)) {
        if (*a == "--usi") options.usi = true;
        else if (*a == "--check") options.check = true;
        else return UsageError("dump: unknown option '" + DisplayPath(*a) + "'");
    }
    if (paths.size() != 1) return UsageError("dump takes one GAMELIST");

    const std::string listPath(paths[0]);
    const auto fail = [](const std::string& message) {
        Complain(message);
        return 1;
    };
    if (listPath.size() < 2) return fail(DisplayPath(listPath) + ": no move file can be named after it (too short)");
    const std::string movePath = MoveFilePath(listPath);
    const std::string listName = "the game list file " + DisplayPath(listPath);
    const std::string moveName = "the move file " + DisplayPath(movePath);
    LockedFile list, moves;
    if (const SystemError e = list.Open(listPath)) return fail("cannot read " + listName + ": " + DescribeError(e));
    if (const SystemError e = moves.Open(movePath)) return fail("cannot read " + moveName + ": " + DescribeError(e));

    const DumpResult result = DumpGames(list, moves, options, [](std::string_view text) { Print(text); });
    switch (result.stop) {
        case DumpResult::Done: break;
        case DumpResult::DoNotFit:
            return fail(DisplayPath(listPath) + " and " + DisplayPath(movePath) + " do not fit together: " + result.detail);
        case DumpResult::ListUnreadable: return fail("cannot read " + listName + ": " + result.detail);
        case DumpResult::MovesUnreadable: return fail("cannot read " + moveName + ": " + result.detail);
    }
    return options.check && result.faultyGames > 0 ? 1 : 0;
}

}  // namespace kumiban::cli
