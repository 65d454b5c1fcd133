#include "cli/convert_command.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "cli/console.h"
#include "convert/batch_run.h"
#include "convert/game_files.h"
#include "convert/platform.h"

namespace kumiban::cli {

const std::string_view kConvertHelp = R"(Usage: kumiban-cli convert [OPTION]... PATTERN OUTPUT

Reads every KI2 file (Shift-JIS) that PATTERN names and writes the game list
file OUTPUT (NAME.mix) and its move file beside it (NAME.mKF). PATTERN is a
path whose last component may hold * and ?; quote it:
    kumiban-cli convert 'games/*.ki2' games.mix
OUTPUT and its move file are replaced only by a run that ends in a conversion.
A conversion prints N件変換しました。 on standard output; any other end of a
run prints its message on standard error. One more line on standard error
counts the files that gave no game, the games with moves in doubt and those
cut at the 256 moves a game holds.

Options:
  --default-date YYYY-MM-DD  the date of games without a date line until a
                             file gives one (by default today's date in Japan)
  --lenient                  also read what other programs write: KIF, CSA,
                             and KI2 with ☗☖▼▽, 王, 全圭杏, half-width
                             digits, sources written (77), any number of
                             moves a line, comments, results written as
                             moves (投了), several games a file; in Shift-JIS,
                             UTF-8 and UTF-16; the format told by each
                             file's text
  --report FILE              write what the run read as JSON Lines, one object
                             a matched name; FILE is replaced, as OUTPUT is,
                             only by a conversion, and never names an input
                             (FILE - is standard output, and the message then
                             goes to standard error)
  --append                   keep the games of OUTPUT and its move file and
                             add the new ones behind them (without OUTPUT, a
                             plain run); N件変換しました。 counts the new ones
  --threads N                read and parse the files on N threads (1 to 64;
                             by default one a core the process may use, at
                             most 16); the output is the same for every N
  --quiet                    leave out the line that counts what was not read
  -h, --help                 show this help and exit

Exit status: 0 after a conversion (also of no game), 1 after any other message
or when the report cannot be written, 2 on a usage error (nothing is written),
128 + N when signal N stopped the run.
)";

namespace {

struct Options {
    std::vector<std::string_view> paths;
    std::optional<std::string_view> date, report;
    bool lenient = false, quiet = false, append = false;
    int threads = 0;
    std::string error;
};

// A thread count of 1 to kMaxThreads in decimal digits; 0 for anything else.
int ThreadCount(std::string_view text) {
    int n = 0;
    for (const char c : text)
        if (c < '0' || c > '9' || (n = n * 10 + (c - '0')) > kMaxThreads) return 0;
    return n;
}

Options ParseOptions(const Args& args) {
    Options o;
    ArgumentWalk walk(args);
    while (o.error.empty()) {
        const std::optional<std::string_view> a = walk.NextOption(o.paths);
        if (!a) break;
        if (ArgumentWalk::Is(*a, "--default-date")) {
            o.date = walk.Value(*a, "--default-date");
            if (!o.date) o.error = Say(Phrase::DateNeeded);
        } else if (ArgumentWalk::Is(*a, "--report")) {
            o.report = walk.Value(*a, "--report");
            if (!o.report) o.error = Say(Phrase::ReportFileNeeded);
        } else if (ArgumentWalk::Is(*a, "--threads")) {
            const std::optional<std::string_view> v = walk.Value(*a, "--threads");
            if (!v) o.error = Say(Phrase::ValueNeeded, {"--threads"});
            else if (!(o.threads = ThreadCount(*v))) o.error = Say(Phrase::NotAThreadCount, {DisplayPath(*v)});
        } else if (*a == "--lenient") {
            o.lenient = true;
        } else if (*a == "--quiet") {
            o.quiet = true;
        } else if (*a == "--append") {
            o.append = true;
        } else {
            o.error = Say(Phrase::UnknownOption, {DisplayPath(*a)});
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

// Whether the pattern names the path in its own folder: such a report is an input, which the run refuses.
bool PatternNames(std::string_view pattern, std::string_view path) {
    const std::string prefix = GetDirectoryPrefix(pattern);
    return GetDirectoryPrefix(path) == prefix &&
           PatternMatches(pattern.substr(prefix.size()), path.substr(prefix.size()));
}

}  // namespace

int Convert(const Args& args) {
    const Options o = ParseOptions(args);
    if (!o.error.empty()) return UsageError("convert", "convert: " + o.error);
    if (o.paths.size() > 2)
        return UsageError("convert", Say(Phrase::ConvertPathCount, {std::to_string(o.paths.size())}) + Say(kQuoteHint));
    if (o.paths.size() < 2) return UsageError("convert", Say(Phrase::ConvertNeedsPaths));
    if (IsExistingKi2File(o.paths[1]))
        return UsageError("convert",
                          "convert: " + Say(Phrase::OutputIsKi2, {DisplayPath(o.paths[1])}) + Say(kQuoteHint));
    if (o.report && IsExistingKi2File(*o.report) && !PatternNames(o.paths[0], *o.report))
        return UsageError("convert",
                          "convert: " + Say(Phrase::ReportIsKi2, {DisplayPath(*o.report)}) + Say(kQuoteHint));

    GameState state;
    if (o.date) {
        const std::optional<Date> d = ParseDate(*o.date);
        if (!d) return UsageError("convert", "convert: " + Say(Phrase::NotADate, {DisplayPath(*o.date)}));
        state.header.year = d->year;
        state.header.month = d->month;
        state.header.day = d->day;
    } else {
        SetDefaultDate(state.header, std::time(nullptr));
    }

    // A report to a file is written beside it and put in place with the outputs; one to a stream is
    // kept aside and written once the outputs are in place.
    ReportOutput reportTo;
    std::optional<ReportSpool> spool;
    const bool reportOut = o.report == "-";
    if (o.report) {
        if (o.report->empty()) return UsageError("convert", "convert: " + Say(Phrase::ReportFileNeeded));
        reportTo.path = *o.report;
        if (reportOut || IsStream(*o.report)) reportTo.stream = &spool.emplace();
    }

    RunControl control;
    RunOutcome outcome;
    RunReport report;
    {
        StopOnInterrupt interrupts(control);
        outcome = RunBatchConversionWith(o.paths[0], o.paths[1], state,
                                         {.lenient = o.lenient,
                                          .reportFiles = ReportFiles::None,
                                          .reportTo = o.report ? &reportTo : nullptr,
                                          .append = o.append,
                                          .threads = o.threads,
                                          .language = UserLanguage()},
                                         &report, &control);
    }
    Print(outcome.message + "\n", !outcome.converted() || reportOut);
    if (!outcome.reason.empty()) Complain(outcome.path + ": " + outcome.reason);
    const std::string summary = ReportSummary(report, UserLanguage());
    std::fflush(stdout);  // the message before the summary, also where both streams go to one file
    if (outcome.converted() && !o.quiet && !summary.empty())
        Complain(summary + Say(o.report ? Phrase::ReportNamesThem : Phrase::ReportOptionNamesThem));
    const bool interrupted = outcome.status == RunStatus::Cancelled && StopOnInterrupt::Interrupted();
    int status = interrupted ? StopOnInterrupt::Interrupted() : outcome.converted() ? 0 : 1;
    if (outcome.converted() && spool) {
        if (const SystemError e = spool->WriteTo(std::string(*o.report))) {
            const std::string reason = DescribeError(e, UserLanguage());
            Complain(reportOut ? Say(Phrase::CannotWriteStdout, {reason})
                               : Say(Phrase::CannotWriteReport, {DisplayPath(*o.report), reason}));
            status = 1;
        }
    }
    return status;
}

}  // namespace kumiban::cli
