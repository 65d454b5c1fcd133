// kumiban-cli: converts KI2 game records into a game list file and its move file, and shows such files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/dump.h"
#include "convert/batch_run.h"

namespace {

using Args = std::vector<std::string_view>;

constexpr std::string_view kVersion = "kumiban-cli 1.0\n";

constexpr std::string_view kHelp = R"(Usage:
  kumiban-cli convert [--default-date YYYY-MM-DD] PATTERN OUTPUT
  kumiban-cli dump [--usi] GAMELIST
  kumiban-cli --help | --version

convert  Reads every KI2 file (Shift-JIS) that PATTERN names and writes the game list file OUTPUT
         (a count and one 40-byte entry per game, usually NAME.mix) and its move file beside it (the
         same path with its last two bytes replaced by "KF": NAME.mKF). PATTERN is a path whose last
         component may hold * and ?; quote it, so that the shell does not expand it:
             kumiban-cli convert 'games/*.ki2' games.mix
         More than two paths, or an OUTPUT that is an existing .ki2 file, is what an unquoted
         pattern turns into: convert then writes nothing and exits 2.
         A game without a date line gets today's date in Japan, or the date of --default-date.
         The run's message goes to standard output after a conversion (also of 0 games), to
         standard error otherwise.

dump     Prints the games of GAMELIST and its move file. Each game is one header line
             #N date=YYYY-MM-DD result=R moves=M first="NAME" second="NAME"
         (R is none, first-won, second-won, or the stored number; names are shown as UTF-8, with
         U+FFFD for bytes that do not decode and for control characters, and " and \ escaped by
         a backslash), followed by one line per stored move: its number, right-aligned in three
         columns, a space and the move, replayed from the initial position, for example
               1 ▲７六歩(77)
              24 △同　歩(34)
              57 ▲５五角打
              81 ▲２三歩成(24)
         Promoted pieces go by their names (と 成香 成桂 成銀 馬 龍); 不成 marks a move that could
         have promoted and did not; 同 a move to the previous move's destination.
         With --usi the moves are written in USI notation (7g7f, B*5e, 2c2b+). A move code that
         cannot be played (a square number outside 1..81, an empty source or one holding the other
         side's piece, a drop kind outside 1..7, a promoting drop) is written invalid[XX,YY] with its
         two bytes in hex; it leaves the board as it was and the move after it is not written 同.
         A game's moves end at the first destination byte of 0, or after all 256 slots.

Options:
  --default-date YYYY-MM-DD  the date of games whose file has no date line (convert)
  --usi                      write moves in USI notation (dump)
  -h, --help                 show this help and exit
  --version                  show the version and exit

Exit status: 0 after a conversion or a dump, 1 after any other message of a run or when the files
cannot be read or do not fit together, 2 on a usage error.
)";

int UsageError(const std::string& message) {
    std::fprintf(stderr, "kumiban-cli: %s\nTry 'kumiban-cli --help' for more information.\n", message.c_str());
    return 2;
}

int Print(std::string_view text, std::FILE* stream = stdout) {
    std::fwrite(text.data(), 1, text.size(), stream);
    return 0;
}

struct Date {
    int year, month, day;
};

// YYYY-MM-DD, a day of the calendar from year 1 to 9999.
std::optional<Date> ParseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto number = [&](std::size_t at, std::size_t n, int& value) {
        value = 0;
        for (char c : text.substr(at, n)) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        return true;
    };
    Date d{};
    if (!number(0, 4, d.year) || !number(5, 2, d.month) || !number(8, 2, d.day) || d.year == 0) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{d.year}, std::chrono::month(d.month),
                                          std::chrono::day(d.day)};
    if (!ymd.ok()) return std::nullopt;
    return d;
}

// Splits the arguments of a command into options with their values and positional arguments.
struct Parsed {
    std::vector<std::string_view> positional;
    std::optional<std::string_view> date;
    bool usi = false;
    std::string error;
};

Parsed ParseArgs(const Args& args, bool isConvert) {
    Parsed p;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size() && p.error.empty(); ++i) {
        const std::string_view a = args[i];
        if (optionsEnd || a.size() < 2 || a[0] != '-') {
            p.positional.push_back(a);
        } else if (a == "--") {
            optionsEnd = true;
        } else if (isConvert && a == "--default-date") {
            if (i + 1 == args.size()) p.error = "option '--default-date' needs a date (YYYY-MM-DD)";
            else p.date = args[++i];
        } else if (isConvert && a.starts_with("--default-date=")) {
            p.date = a.substr(std::strlen("--default-date="));
        } else if (!isConvert && a == "--usi") {
            p.usi = true;
        } else {
            p.error = "unknown option '" + std::string(a) + "'";
        }
    }
    return p;
}

// Two KI2 files left by an expanded pattern look like PATTERN OUTPUT: the second must not be overwritten.
bool IsExistingKi2File(std::string_view path) {
    if (path.size() < 4) return false;
    std::string ext(path.substr(path.size() - 4));
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct stat st {};
    return ext == ".ki2" && stat(std::string(path).c_str(), &st) == 0;
}

int Convert(const Args& args) {
    const Parsed p = ParseArgs(args, true);
    if (!p.error.empty()) return UsageError("convert: " + p.error);
    if (p.positional.size() > 2)
        return UsageError("convert takes one PATTERN and one OUTPUT but was given " +
                          std::to_string(p.positional.size()) +
                          " paths; quote the pattern so that the shell does not expand it, as in\n"
                          "  kumiban-cli convert 'games/*.ki2' games.mix\nNothing was written.");
    if (p.positional.size() < 2) return UsageError("convert needs a PATTERN and an OUTPUT");
    if (IsExistingKi2File(p.positional[1]))
        return UsageError("convert: the OUTPUT " + std::string(p.positional[1]) +
                          " is a KI2 file and would be overwritten; quote the pattern if the shell expanded it, as in\n"
                          "  kumiban-cli convert 'games/*.ki2' games.mix\nNothing was written.");

    kumiban::GameState state;
    if (p.date) {
        const std::optional<Date> d = ParseDate(*p.date);
        if (!d)
            return UsageError("convert: '" + std::string(*p.date) + "' is not a calendar date of the form YYYY-MM-DD");
        state.header.year = d->year;
        state.header.month = d->month;
        state.header.day = d->day;
    } else {
        kumiban::SetDefaultDate(state.header, std::time(nullptr));
    }
    const kumiban::RunOutcome outcome = kumiban::RunBatchConversion(p.positional[0], p.positional[1], state);
    Print(outcome.message + "\n", outcome.converted() ? stdout : stderr);
    return outcome.converted() ? 0 : 1;
}

// The whole of a regular file; a directory, FIFO or device is refused without reading from it.
bool ReadRegularFile(const std::string& path, std::string& bytes, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        error = std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        error = "not a regular file";
        return false;
    }
    bytes.clear();
    char buffer[1 << 16];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            close(fd);
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return true;
}

int Dump(const Args& args) {
    const Parsed p = ParseArgs(args, false);
    if (!p.error.empty()) return UsageError("dump: " + p.error);
    if (p.positional.size() != 1) return UsageError("dump takes one GAMELIST");

    const std::string listPath(p.positional[0]);
    const auto fail = [](const std::string& message) {
        std::fprintf(stderr, "kumiban-cli: %s\n", message.c_str());
        return 1;
    };
    if (listPath.size() < 2) return fail(listPath + ": no move file can be named after it (too short)");
    std::string list, moves, error;
    if (!ReadRegularFile(listPath, list, error))
        return fail("cannot read the game list file " + listPath + ": " + error);
    const std::string movePath = kumiban::MoveFilePath(listPath);
    if (!ReadRegularFile(movePath, moves, error)) return fail("cannot read the move file " + movePath + ": " + error);

    std::string out;
    if (!kumiban::DumpGames(list, moves, p.usi, out, error))
        return fail(listPath + " and " + movePath + " do not fit together: " + error);
    return Print(out);
}

int Run(const Args& args) {
    for (std::string_view a : args) {
        if (a == "--") break;
        if (a == "-h" || a == "--help") return Print(kHelp);
        if (a == "--version") return Print(kVersion);
    }
    if (args.empty()) return UsageError("a command is needed: convert or dump");
    const Args rest(args.begin() + 1, args.end());
    if (args[0] == "convert") return Convert(rest);
    if (args[0] == "dump") return Dump(rest);
    if (args[0].starts_with('-')) return UsageError("unknown option '" + std::string(args[0]) + "'");
    return UsageError("unknown command '" + std::string(args[0]) + "'");
}

}  // namespace

int main(int argc, char** argv) {
    const int status = Run(Args(argv + 1, argv + argc));
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "kumiban-cli: cannot write to standard output: %s\n", std::strerror(errno));
        return status == 0 ? 1 : status;
    }
    return status;
}
