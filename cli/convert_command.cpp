#include "cli/convert_command.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "cli/console.h"
#include "convert/batch_run.h"
#include "convert/game_files.h"
#include "convert/platform.h"
#include "convert/report_json.h"

namespace kumiban::cli {

const std::string_view kConvertUsage =
    "  kumiban-cli convert [--default-date YYYY-MM-DD] [--lenient] [--report FILE]\n"
    "                      [--quiet] PATTERN OUTPUT\n";

const std::string_view kConvertHelp = R"(convert  Reads every KI2 file (Shift-JIS) that PATTERN names and writes the game
         list file OUTPUT (a count and one 40-byte entry per game, usually
         NAME.mix) and its move file beside it (the same path with its last
         two bytes replaced by "KF": NAME.mKF). PATTERN is a path whose last
         component may hold * and ?; quote it, so that the shell does not
         expand it:
             kumiban-cli convert 'games/*.ki2' games.mix
         More than two paths, or an OUTPUT that is an existing .ki2 file, is
         what an unquoted pattern turns into: convert then writes nothing and
         exits 2.
         OUTPUT and its move file are replaced only when the run ends in a
         conversion (of any number of games); after any other message, an
         interruption (Ctrl-C) or a failed write, both are as they were.
         What a file does not say is taken from the files before it in the
         run: a game without a date line has the date of the last file that
         had one (at the start today's date in Japan, or --default-date); a
         file with a 先手 line and no 後手 line keeps the second player, the
         result and the moves of the game before it; a game without move
         lines keeps the moves of the game before it.
         The run's message goes to standard output after a conversion, to
         standard error otherwise, followed there by the system's reason.
         When a file gave no game, or a game holds moves that may not be
         what the record meant, one more line on standard error says how
         many (--quiet leaves it out). --report FILE writes what the run
         read, one JSON object per matched name (the game numbers each file
         became, or why it gave none; the moves in doubt, with their number
         and text; the moves the reading rules leave out); --report - writes
         it to standard output, and the message then goes to standard error.
         --lenient also reads what other programs write: UTF-8 and UTF-16
         files, the marks ☗☖▼▽, 王, 全圭杏, 竜, half-width digits, sources
         written (77), any number of moves a line, comment lines, results
         written as moves (投了), several games a file; a handicap game is
         not written.
)";

namespace {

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

struct Options {
    std::vector<std::string_view> paths;
    std::optional<std::string_view> date, report;
    bool lenient = false, quiet = false;
    std::string error;
};

Options ParseOptions(const Args& args) {
    Options o;
    ArgumentWalk walk(args);
    while (o.error.empty()) {
        const std::optional<std::string_view> a = walk.NextOption(o.paths);
        if (!a) break;
        if (ArgumentWalk::Is(*a, "--default-date")) {
            o.date = walk.Value(*a, "--default-date");
            if (!o.date) o.error = "option '--default-date' needs a date (YYYY-MM-DD)";
        } else if (ArgumentWalk::Is(*a, "--report")) {
            o.report = walk.Value(*a, "--report");
            if (!o.report) o.error = "option '--report' needs a FILE (or - for standard output)";
        } else if (*a == "--lenient") {
            o.lenient = true;
        } else if (*a == "--quiet") {
            o.quiet = true;
        } else {
            o.error = "unknown option '" + DisplayPath(*a) + "'";
        }
    }
    return o;
}

// Two KI2 files left by an expanded pattern look like PATTERN OUTPUT: the second must not be overwritten.
bool IsExistingKi2File(std::string_view path) {
    if (path.size() < 4) return false;
    std::string ext(path.substr(path.size() - 4));
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct stat st {};
    return ext == ".ki2" && ::stat(std::string(path).c_str(), &st) == 0;
}

constexpr std::string_view kQuoteHint =
    "; quote the pattern so that the shell does not expand it, as in\n"
    "  kumiban-cli convert 'games/*.ki2' games.mix\nNothing was written.";

// The file --report names, opened before the run so that a path that cannot be written stops it early;
// "-" is standard output.
class ReportFile {
public:
    ReportFile() = default;
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;
    ~ReportFile() {
        if (file_) std::fclose(file_);
    }

    // An error text, or empty.
    std::string Open(std::string_view path, std::string_view output) {
        path_ = path;
        if (path == "-") return {};
        if (path == output || path == MoveFilePath(output) || SameFile(path, output) ||
            SameFile(path, MoveFilePath(output)))
            return "--report " + DisplayPath(path) + " names an output file of the run; nothing was written";
        file_ = std::fopen(path_.c_str(), "wb");
        if (!file_) return "cannot create the report " + DisplayPath(path) + ": " + std::strerror(errno);
        return {};
    }
    bool ToStdout() const { return path_ == "-"; }
    std::string Write(const std::string& text) {
        if (ToStdout()) return Print(text), std::string();
        const bool written = std::fwrite(text.data(), 1, text.size(), file_) == text.size();
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (written && closed) return {};
        return "cannot write the report " + DisplayPath(path_) + ": " + std::strerror(errno);
    }

private:
    static bool SameFile(std::string_view a, std::string_view b) {
        struct stat sa {}, sb {};
        return ::stat(std::string(a).c_str(), &sa) == 0 && ::stat(std::string(b).c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
               sa.st_ino == sb.st_ino;
    }

    std::string path_;
    std::FILE* file_ = nullptr;
};

}  // namespace

int Convert(const Args& args) {
    const Options o = ParseOptions(args);
    if (!o.error.empty()) return UsageError("convert: " + o.error);
    if (o.paths.size() > 2)
        return UsageError("convert takes one PATTERN and one OUTPUT but was given " + std::to_string(o.paths.size()) +
                          " paths" + std::string(kQuoteHint));
    if (o.paths.size() < 2) return UsageError("convert needs a PATTERN and an OUTPUT");
    if (IsExistingKi2File(o.paths[1]))
        return UsageError("convert: the OUTPUT " + DisplayPath(o.paths[1]) +
                          " is a KI2 file and would be overwritten" + std::string(kQuoteHint));

    GameState state;
    if (o.date) {
        const std::optional<Date> d = ParseDate(*o.date);
        if (!d)
            return UsageError("convert: '" + DisplayPath(*o.date) + "' is not a calendar date of the form YYYY-MM-DD");
        state.header.year = d->year;
        state.header.month = d->month;
        state.header.day = d->day;
    } else {
        SetDefaultDate(state.header, std::time(nullptr));
    }

    ReportFile reportFile;
    if (o.report) {
        if (o.report->empty()) return UsageError("convert: option '--report' needs a FILE (or - for standard output)");
        if (std::string error = reportFile.Open(*o.report, o.paths[1]); !error.empty()) return Complain(error), 1;
    }

    RunControl control;
    RunOutcome outcome;
    RunReport report;
    {
        StopOnInterrupt interrupts(control);
        outcome = RunBatchConversionWith(o.paths[0], o.paths[1], state, {.lenient = o.lenient, .reportFiles = o.report ? ReportFiles::Every : ReportFiles::None},
                                     &report, &control);
    }
    Print(outcome.message + "\n", !outcome.converted() || reportFile.ToStdout());
    if (!outcome.reason.empty()) Complain(outcome.path + ": " + outcome.reason);
    const std::string summary = ReportSummary(report);
    std::fflush(stdout);  // the message before the summary, also where both streams go to one file
    if (outcome.converted() && !o.quiet && !summary.empty())
        Complain(summary + (o.report ? " The report names them." : " --report FILE names them."));
    const bool interrupted = outcome.status == RunStatus::Cancelled && StopOnInterrupt::Interrupted();
    int status = interrupted ? StopOnInterrupt::Interrupted() : outcome.converted() ? 0 : 1;
    if (o.report) {
        if (std::string error = reportFile.Write(ReportJsonLines(report)); !error.empty()) {
            Complain(error);
            if (status == 0) status = 1;
        }
    }
    return status;
}

}  // namespace kumiban::cli
