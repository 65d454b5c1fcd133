#include "cli/dump_command.h"

#include <string>

#include "convert/platform.h"
#include "export/dump.h"

namespace kumiban::cli {

const std::string_view kDumpHelp = R"(Usage: kumiban-cli dump [OPTION]... GAMELIST

Prints the games of GAMELIST and its move file, replayed from the initial
position: a header line a game, then one line a move:
    #1 date=1950-05-16 result=second-won moves=232 first="..." second="..."
      1 ▲２六歩(27)
A move that the rules do not allow is marked ? with the reasons and played as
stored; a code whose squares cannot be read is shown as invalid[XX,YY]. Both
files are read under a shared lock: a run that writes them is waited for.

Options:
  --usi       write the moves in USI notation (2g2f, B*5e, 2c2b+)
  --check     print only the games with a move that cannot be played
  -h, --help  show this help and exit

Exit status: 0 after a dump, 1 when the files cannot be read or do not fit
together, or when --check finds a move that cannot be played, 2 on a usage
error.
)";

int Dump(const Args& args) {
    DumpOptions options;
    std::vector<std::string_view> paths;
    ArgumentWalk walk(args);
    while (const std::optional<std::string_view> a = walk.NextOption(paths)) {
        if (*a == "--usi") options.usi = true;
        else if (*a == "--check") options.check = true;
        else return UsageError("dump", "dump: " + Say(Phrase::UnknownOption, {DisplayPath(*a)}));
    }
    if (paths.size() != 1) return UsageError("dump", Say(Phrase::DumpTakesOneList));

    const std::string listPath(paths[0]);
    const auto fail = [](const std::string& message) {
        Complain(message);
        return 1;
    };
    PairNames names;
    LockedFile list, moves;
    if (std::string message; names.Open(listPath, list, moves, message)) return fail(message);

    const DumpResult result = DumpGames(list, moves, options, [](std::string_view text) { Print(text); });
    switch (result.stop) {
        case DumpResult::Done: break;
        case DumpResult::DoNotFit: return fail(names.DoNotFit(result.detail));
        case DumpResult::ListUnreadable: return fail(names.CannotRead(true, result.detail));
        case DumpResult::MovesUnreadable: return fail(names.CannotRead(false, result.detail));
    }
    return options.check && result.faultyGames > 0 ? 1 : 0;
}

}  // namespace kumiban::cli
