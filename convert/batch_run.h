#pragma once
// One batch conversion: every file the input pattern names becomes one game entry in the game list file
// and one move block in the move file beside it. The two files are replaced only by a run that ends in
// a conversion; any other end leaves both as they were.
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

#include "convert/game_state.h"
#include "convert/language.h"
#include "convert/platform.h"
#include "convert/run_report.h"

namespace kumiban {

enum class RunStatus {
    Converted,        // "%d件変換しました。" (the count may be 0)
    NoInputPattern,   // "KI2ファイル名を指定してください。"
    BadOutputName,    // "組盤形式ファイル名が異常です。"
    CannotCreate,     // "%sが作成出来ません。"
    NoMatchingFiles,  // "変換対象ファイルが存在しません。"
    CannotWrite,      // "%sに書き込み出来ません。"
    CannotRead,       // "%sが読み込み出来ません。"
    OutOfMemory,      // "メモリが足りません。"
    Cancelled,        // "変換を中止しました。"
};

struct RunOutcome {
    RunStatus status;
    int count = 0;        // games written (0 unless Converted)
    std::string message;  // the one message of the run, UTF-8; a path in it is shown as DisplayPath gives it
    std::string path;     // the path the message or the reason is about, as DisplayPath shows it
    std::string reason;   // the system's reason behind a path that cannot be created, written or read, UTF-8
    bool converted() const { return status == RunStatus::Converted; }
};

// What a front end shares with a run on another thread (or a signal handler): a request to stop, and
// how far the run has come. A stopped run ends as Cancelled.
struct RunControl {
    std::atomic<bool> cancel{false};
    std::atomic<std::size_t> filesFound{0}, filesDone{0};
};

// Where a stream takes a run's report: lines of text as they come, kept until the caller writes them
// out after the run (standard output, a pipe, a terminal are not written while the outputs may fail).
class ReportLines {
public:
    virtual ~ReportLines() = default;
    virtual SystemError Add(std::string_view text) = 0;
};

// The report a run writes as it reads, as JSON Lines (convert/report_json.h): each matched name's line
// when its file ends, so that no file is kept in memory. Its path is refused ("%sが作成出来ません。")
// where it is, or is the same file as, a matched name or either target, by name whether or not a file
// is there, and by identity.
struct ReportOutput {
    std::string_view path;  // as given; "-" names standard output
    // Null for a file: written beside path and put in place with the outputs, so that it is replaced
    // only by a conversion. Else a stream's: the lines go there, and path (a FIFO, a terminal, "-") is
    // never opened by the run.
    ReportLines* stream = nullptr;
};

struct RunOptions {
    bool lenient = false;                          // also take what other programs write (convert/lenient_reader.h)
    ReportFiles reportFiles = ReportFiles::Noted;  // the files (and games) a report keeps beside its counts
    const ReportOutput* reportTo = nullptr;        // a report written as the run goes
    // The games of the pair at the output first, then the new ones (a plain run where there is none);
    // the count of the outcome is that of the new games. A pair whose files do not fit together, or
    // cannot be read, ends the run as CannotRead.
    bool append = false;
    // The threads that read and parse the files (0: DefaultThreadCount(); at most kMaxThreads). Whatever
    // their number, the files are taken in listing order and every byte of the outputs and of the report
    // is the same.
    int threads = 0;
    // The words of the reasons the run gives (RunOutcome::reason) beside the system's own; the
    // messages are the same in every language.
    Language language = Language::English;
};

// The cores the process may run on, at most kMaxDefaultThreads.
inline constexpr int kMaxDefaultThreads = 16, kMaxThreads = 64;
int DefaultThreadCount();

RunOutcome RunBatchConversion(std::string_view inputPattern, std::string_view outputPath, GameState& state,
                              RunControl* control = nullptr);

// The same run with options; with a report, it is filled with what the run read and did not (the
// outcome and the output files are the same as without one). A name of its own, so that the plain
// run stays one function that front ends can hold.
RunOutcome RunBatchConversionWith(std::string_view inputPattern, std::string_view outputPath, GameState& state,
                                  const RunOptions& options, RunReport* report, RunControl* control = nullptr);

}  // namespace kumiban
