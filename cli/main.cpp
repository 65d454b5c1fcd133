// kumiban-cli: converts KI2 game records into a game list file and its move file, and dumps, exports,
// searches and merges such files.
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "cli/console.h"
#include "cli/convert_command.h"
#include "cli/dump_command.h"
#include "cli/export_command.h"
#include "cli/find_command.h"
#include "cli/merge_command.h"
#include "convert/platform.h"
#include "kumiban_version.h"

namespace {

using namespace kumiban::cli;
using kumiban::Phrase;

constexpr std::string_view kVersion = "kumiban-cli " KUMIBAN_VERSION "\n";

struct Command {
    std::string_view name, summary;  // the summary: one line of the overview
    const std::string_view& help;
    int (*run)(const Args&);
};
const Command kCommands[] = {
    {"convert", "read the KI2 files that a pattern names into a game list file", kConvertHelp, Convert},
    {"dump", "print the games of a game list file as text, or check their moves", kDumpHelp, Dump},
    {"export", "write the games of a game list file as KIF, KI2, CSA or USI records", kExportHelp, Export},
    {"find", "print the games of a game list file that meet the conditions given", kFindHelp, Find},
    {"merge", "write the games of several game list files into one", kMergeHelp, Merge},
};

constexpr std::string_view kHead = R"(Usage: kumiban-cli COMMAND [OPTION]... ARGUMENT...
       kumiban-cli COMMAND --help
       kumiban-cli --help | --version

Converts shogi game records in KI2 notation (Shift-JIS text) into a 組盤 game
list file (NAME.mix) and its move file beside it (NAME.mKF), many files in one
run, and reads such files back.

Commands:
)";

constexpr std::string_view kTail = R"(
Options:
  -h, --help  show this help and exit
  --version   show the version and exit

'kumiban-cli COMMAND --help' shows a command's usage, options and exit status;
the manual page (man kumiban-cli) tells everything, README.md gives examples.
)";

std::string Overview() {
    std::string text(kHead);
    for (const Command& c : kCommands)
        text += "  " + std::string(c.name) + std::string(9 - c.name.size(), ' ') + std::string(c.summary) + "\n";
    return text + std::string(kTail);
}

// Exit status: 0 when the command did what it was asked, 1 when it could not (a run that ended in any
// other message than a conversion, files that cannot be read or written, dump --check that finds a
// move that cannot be played, export with a game not written whole, find that matches no game), 2 on a
// usage error (nothing is written), 128 + the signal's number when a signal stopped a conversion, an
// export or a merge. Each command's help says which of these it gives.
int Run(const Args& args) {
    if (!args.empty() && (args[0] == "-h" || args[0] == "--help")) return Print(Overview()), 0;
    if (!args.empty() && args[0] == "--version") {
        if (args.size() > 1) return UsageError({}, Say(Phrase::VersionTakesNoArguments));
        return Print(kVersion), 0;
    }
    if (args.empty()) return UsageError({}, Say(Phrase::CommandNeeded));
    const Args rest(args.begin() + 1, args.end());
    for (const Command& c : kCommands) {
        if (args[0] != c.name) continue;
        if (AsksForHelp(rest)) return Print(c.help), 0;
        return c.run(rest);
    }
    const Phrase unknown = args[0].starts_with('-') ? Phrase::UnknownOption : Phrase::UnknownCommand;
    return UsageError({}, Say(unknown, {kumiban::DisplayPath(args[0])}));
}

}  // namespace

int main(int argc, char** argv) {
    UserLanguage();  // taken before anything is said, the system's reasons set to follow it
    TakeFileSizeLimitsAsErrors();
    int status;
    try {
        status = Run(Args(argv + 1, argv + argc));
    } catch (const std::bad_alloc&) {
        // Out of memory outside a run (which says so itself): said without asking for more.
        std::fputs("kumiban-cli: out of memory\n", stderr);
        return 1;
    }
    if (std::string reason; !FinishOutput(reason)) {
        Complain(Say(Phrase::CannotWriteStdout, {reason}));
        return status == 0 ? 1 : status;
    }
    return status;
}
