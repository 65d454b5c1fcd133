// kumiban-cli: converts KI2 game records into a game list file and its move file, and shows such files.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "cli/console.h"
#include "cli/convert_command.h"
#include "cli/dump_command.h"
#include "cli/export_command.h"
#include "convert/platform.h"

namespace {

using namespace kumiban::cli;

constexpr std::string_view kVersion = "kumiban-cli 1.0\n";

constexpr std::string_view kUsage = "Usage:\n";
constexpr std::string_view kOtherUsage = "  kumiban-cli --help | --version\n\n";

constexpr std::string_view kOptions = R"(
Options:
  --default-date YYYY-MM-DD  the date of games whose file has no date line
                             (convert)
  --usi                      write moves in USI notation (dump)
  --check                    print only the games with a move that cannot be
                             played, and exit 1 when there is one (dump)
  -h, --help                 show this help and exit
  --version                  show the version and exit

Exit status: 0 after a conversion or a dump, 1 after any other message of a
run, when the files cannot be read or do not fit together, or when dump
--check finds a move that cannot be played, 2 on a usage error, 128 + the
signal's number when a signal stopped a run.
)";

std::string Help() {
    return std::string(kUsage) + std::string(kConvertUsage) + std::string(kDumpUsage) + std::string(kExportUsage) +
           std::string(kOtherUsage) + std::string(kConvertHelp) + "\n" + std::string(kDumpHelp) + "\n" +
           std::string(kExportHelp) + std::string(kOptions);
}

int Run(const Args& args) {
    for (std::string_view a : args) {
        if (a == "--") break;
        if (a == "-h" || a == "--help") return Print(Help()), 0;
    }
    if (!args.empty() && args[0] == "--version") {
        if (args.size() > 1) return UsageError("--version takes no arguments");
        return Print(kVersion), 0;
    }
    if (args.empty()) return UsageError("a command is needed: convert, dump or export");
    const Args rest(args.begin() + 1, args.end());
    if (args[0] == "convert") return Convert(rest);
    if (args[0] == "dump") return Dump(rest);
    if (args[0] == "export") return Export(rest);
    if (args[0].starts_with('-')) return UsageError("unknown option '" + kumiban::DisplayPath(args[0]) + "'");
    return UsageError("unknown command '" + kumiban::DisplayPath(args[0]) + "'");
}

}  // namespace

int main(int argc, char** argv) {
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
        Complain("cannot write to standard output: " + reason);
        return status == 0 ? 1 : status;
    }
    return status;
}
