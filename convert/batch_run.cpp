#include "convert/batch_run.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <new>
#include <optional>

#include "convert/file_reading.h"
#include "convert/file_workers.h"
#include "convert/game_files.h"
#include "convert/name_list.h"
#include "convert/report_json.h"
#include "convert/run_files.h"
#include "convert/threads.h"

namespace kumiban {
namespace {

// shown: the path as text, where it is not DisplayPath's of path (a listed name's).
RunOutcome Outcome(RunStatus status, std::string_view path = {}, std::string reason = {}, int count = 0,
                   std::string shown = {}) {
    if (shown.empty()) shown = DisplayPath(path);
    std::string text;
    switch (status) {
        case RunStatus::Converted: text = std::to_string(count) + "件変換しました。"; break;
        case RunStatus::NoInputPattern: text = "KI2ファイル名を指定してください。"; break;
        case RunStatus::BadOutputName: text = "組盤形式ファイル名が異常です。"; break;
        case RunStatus::CannotCreate: text = shown + "が作成出来ません。"; break;
        case RunStatus::NoMatchingFiles: text = "変換対象ファイルが存在しません。"; break;
        case RunStatus::CannotWrite: text = shown + "に書き込み出来ません。"; break;
        case RunStatus::CannotRead: text = shown + "が読み込み出来ません。"; break;
        case RunStatus::OutOfMemory: text = "メモリが足りません。"; break;
        case RunStatus::Cancelled: text = "変換を中止しました。"; break;
    }
    return {status, count, std::move(text), path.empty() && reason.empty() ? std::string() : shown, std::move(reason)};
}

// A path as the C library would see it: up to its first NUL.
std::string_view CText(std::string_view s) { return s.substr(0, s.find('\0')); }

struct Run final : GameSink {
    Run(std::string_view p, std::string_view l, GameState& s, const RunOptions& o, RunReport* r, RunControl* c)
        : pattern(p),
          listPath(l),
          state(s),
          options(o),
          report(r            ? r
                 : o.reportTo ? &ownReport
                              : nullptr),
          control(c) {
        // A report written as the run goes takes every game of a file; the file is kept after its line
        // only where the caller keeps files.
        if (report) notes.emplace(*report, options.reportTo ? ReportFiles::Every : options.reportFiles);
    }

    std::string_view pattern, listPath;
    std::string fullListPath, movePath;
    GameState& state;
    const RunOptions& options;
    RunReport ownReport;  // where the caller keeps none and the run writes one
    RunReport* report;
    RunControl* control;
    OutputPair out;
    int count = 0;
    std::int32_t previous = 0;         // the games of the pair taken over, with append
    OutputPair::Failure failure;       // of a write, which stops the run
    std::optional<ReportNotes> notes;  // with a report

    std::string_view PathOf(OutputPair::File file) const {
        switch (file) {
            case OutputPair::List: return listPath;
            case OutputPair::Move: return movePath;
            case OutputPair::Report: break;
        }
        return options.reportTo->path;
    }
    RunOutcome Failed(const OutputPair::Failure& f) const {
        return Outcome(f.kind == OutputPair::Failure::CannotCreate ? RunStatus::CannotCreate : RunStatus::CannotWrite,
                       PathOf(f.file), DescribeFailure(f, options.language));
    }
    // The path a matched name would be written as.
    std::string_view RefusedPath(InputProblem problem) const {
        return PathOf(problem == InputProblem::SameAsList   ? OutputPair::List
                      : problem == InputProblem::SameAsMove ? OutputPair::Move
                                                            : OutputPair::Report);
    }
    OutputPair::ReportKind ReportKind() const {
        const ReportOutput* to = options.reportTo;
        if (!to) return OutputPair::ReportKind::None;
        if (!to->stream) return OutputPair::ReportKind::Placed;
        return to->path == "-" ? OutputPair::ReportKind::None : OutputPair::ReportKind::Stream;
    }
    // The line of the file just read, to the report the run writes; false after a failure.
    bool WriteReportLine(const FileReport& file);
    SystemError streamError;  // of a stream's report
    RunOutcome Go();
    std::optional<RunOutcome> TakePrevious();
    RunOutcome Convert(const InputFolder& folder, const NameList& names);
    FileReading Reading() const { return {options.lenient, notes.has_value()}; }
    // The file at index as the threads read it, brought into the game state; or read here.
    FileRead TakeFile(FileWorkers& workers, std::size_t index, const InputFolder& folder, std::string_view name,
                      EntryKind kind);
    FileRead ReadHere(const InputFolder& folder, std::string_view name, EntryKind kind);
    std::unique_ptr<char[]> readBuffer;  // of the files read here
    ReaderHooks Hooks() { return {this, notes ? &*notes : nullptr}; }
    // A game the reader has read: written when it is to be, and counted in the report.
    void Take(const GameEnd& game) override;
    bool WriteGame();  // the game state's entry and block; false after a failure
};

RunOutcome Run::Go() {
    if (pattern.empty()) return Outcome(RunStatus::NoInputPattern);
    if (listPath.size() <= 4 || UnfitOutputName(listPath)) return Outcome(RunStatus::BadOutputName);
    fullListPath = FullOutputPath(listPath);
    listPath = fullListPath;
    movePath = MoveFilePath(listPath);
    if (OutputPair::Failure f =
            out.Acquire(listPath, movePath, options.reportTo ? options.reportTo->path : "", ReportKind()))
        return Failed(f);
    state.moveBlock.fill(0);

    const std::string prefix = GetDirectoryPrefix(pattern);
    InputFolder folder;
    NameList names(ListingOrder());
    const ListResult listed = folder.List(prefix, pattern.substr(prefix.size()), out.Targets(), names);
    if (listed.error.code == ENOMEM) return Outcome(RunStatus::OutOfMemory);
    if (listed.error && !listed.missing)
        return Outcome(RunStatus::CannotRead, prefix.empty() ? "." : prefix,
                       DescribeError(listed.error, options.language));
    if (listed.refusal == InputProblem::SameAsReport && listed.reportNamed)
        return Outcome(RunStatus::CannotCreate, RefusedPath(listed.refusal),
                       Say(options.language, Phrase::NameThePatternMatches));
    if (listed.refusal != InputProblem::None)
        return Outcome(RunStatus::CannotCreate, RefusedPath(listed.refusal),
                       Say(options.language, Phrase::SameAsAKi2File));
    if (names.size() == 0 && listed.ownOutputs == 0)
        return Outcome(RunStatus::NoMatchingFiles, prefix.empty() ? "." : prefix,
                       listed.error ? DescribeError(listed.error, options.language) : std::string());
    if (OutputPair::Failure f = out.Begin()) return Failed(f);
    if (options.append)
        if (std::optional<RunOutcome> failed = TakePrevious()) return *failed;
    return Convert(folder, names);
}

// The games of the pair that the run took at the output, copied into the new files as they stand:
// its count, then as many entries and blocks, once its files are seen to fit together.
std::optional<RunOutcome> Run::TakePrevious() {
    using File = OutputPair::File;
    constexpr std::size_t kPiece = 1 << 20;
    const auto piece = std::make_unique_for_overwrite<char[]>(kPiece);
    SystemError readError;
    // Up to `bytes` bytes of the previous file, each piece to the new file when `keep`; how many there were.
    const auto copy = [&](File file, std::int64_t bytes, bool keep) -> std::int64_t {
        std::int64_t done = 0;
        while (done < bytes && !readError && !failure) {
            std::size_t got = 0;
            readError = out.ReadPrevious(file, piece.get(),
                                         static_cast<std::size_t>(std::min<std::int64_t>(kPiece, bytes - done)), got);
            if (readError || got == 0) break;
            if (keep) failure = out.Write(file, piece.get(), got);
            done += static_cast<std::int64_t>(got);
        }
        return done;
    };
    ListHeader header{};
    std::int64_t listSize = 0;
    for (std::size_t got = 1; listSize < static_cast<std::int64_t>(header.size()) && got && !readError;) {
        readError = out.ReadPrevious(File::List, reinterpret_cast<char*>(header.data()) + listSize,
                                     header.size() - listSize, got);
        listSize += static_cast<std::int64_t>(got);
    }
    const std::int64_t taken = listSize == static_cast<std::int64_t>(header.size()) ? ListCount(header) : 0;
    std::int64_t moveSize = 0;
    if (taken > 0) {
        listSize += copy(File::List, kGameEntrySize * taken, true);
        listSize += copy(File::List, INT64_MAX, false);  // anything behind the entries tells that they do not fit
        moveSize = copy(File::Move, static_cast<std::int64_t>(kMoveBlockSize) * taken, true);
    }
    if (failure) return Failed(failure);
    if (readError) return Outcome(RunStatus::CannotRead, listPath, DescribeError(readError, options.language));
    if (std::string problem; !PairSizesFit(listSize, taken > 0 ? moveSize : 0, taken, problem))
        return Outcome(RunStatus::CannotRead, listPath,
                       DisplayPath(listPath) + " and " + DisplayPath(movePath) + " do not fit together: " + problem);
    previous = static_cast<std::int32_t>(taken);
    return std::nullopt;
}

RunOutcome Run::Convert(const InputFolder& folder, const NameList& names) {
    if (control) control->filesFound = names.size();
    if (report) report->folder = folder.Prefix(), report->lenient = options.lenient;
    FileWorkers workers(folder, names, out.Targets(),
                        options.threads > 0 ? std::min(options.threads, kMaxThreads) : DefaultThreadCount(), Reading());
    NameList::Cursor cursor(names);
    std::string_view name;
    EntryKind kind;
    for (std::size_t index = 0; cursor.Next(name, kind); ++index) {
        if (control && (control->filesDone = index, control->cancel.load())) return Outcome(RunStatus::Cancelled);
        if (notes) notes->StartFile(name);
        const FileRead read = TakeFile(workers, index, folder, name, kind);
        if (failure) return Failed(failure);
        switch (const InputProblem problem = read.problem) {
            case InputProblem::None:
            case InputProblem::NotRegular:
            case InputProblem::Held:
            case InputProblem::NoPermission:
            case InputProblem::TooLong: break;
            case InputProblem::SameAsList:
            case InputProblem::SameAsMove:
            case InputProblem::SameAsReport:
                return Outcome(RunStatus::CannotCreate, RefusedPath(problem),
                               Say(options.language, Phrase::SameFileAs, {DisplayListedPath(folder.Prefix(), name)}));
            case InputProblem::Error:
            case InputProblem::Deferred:
                if (read.error.code == ENOMEM) return Outcome(RunStatus::OutOfMemory);
                return Outcome(RunStatus::CannotRead, std::string(folder.Prefix()) + std::string(name),
                               read.error ? DescribeError(read.error, options.language) : std::string(), 0,
                               DisplayListedPath(folder.Prefix(), name));
        }
        if (notes) {
            FileReport& file = notes->File();
            file.unread = read.problem, file.noGame = read.noGame;
            file.encoding = read.encoding, file.unmapped = read.unmapped;
            file.format = read.format, file.looksLike = read.looksLike;
            notes->EndFile();
            if (options.reportTo && !WriteReportLine(file)) {
                if (failure) return Failed(failure);
                return Outcome(RunStatus::CannotWrite, options.reportTo->path,
                               DescribeError(streamError, options.language));
            }
        }
    }
    if (control) control->filesDone = names.size();
    if (OutputPair::Failure f = out.Commit(previous + count)) return Failed(f);
    return Outcome(RunStatus::Converted, {}, {}, count);
}

FileRead Run::TakeFile(FileWorkers& workers, std::size_t index, const InputFolder& folder, std::string_view name,
                       EntryKind kind) {
    if (!workers.Started()) return ReadHere(folder, name, kind);
    const FileResult& result = workers.Take(index);
    FileRead read;
    switch (result.kind()) {
        case FileResult::Kind::Apart:
            result.Apply(state, *this, notes ? &*notes : nullptr);
            read = result.read();
            break;
        case FileResult::Kind::Bytes: {
            ReadBytesPieces pieces = result.Pieces();
            read = ReadFile(pieces, state, Hooks(), Reading());
            break;
        }
        case FileResult::Kind::Reopen: read = ReadHere(folder, name, kind); break;
        case FileResult::Kind::Deferred:
            // No descriptor was left for the threads: this file and the rest are read here, once theirs
            // are given back.
            workers.Stop();
            return ReadHere(folder, name, kind);
    }
    workers.Release(index);
    return read;
}

FileRead Run::ReadHere(const InputFolder& folder, std::string_view name, EntryKind kind) {
    OpenedFilePieces pieces(folder, name, kind, out.Targets(), readBuffer);
    return ReadFile(pieces, state, Hooks(), Reading());
}

bool Run::WriteReportLine(const FileReport& file) {
    std::string line = ReportJsonLine(*report, file);
    line += '\n';
    const ReportFiles keep = options.reportFiles;
    if (!(keep == ReportFiles::Every || (keep == ReportFiles::Noted && file.Noted()))) report->files.pop_back();
    if (ReportLines* stream = options.reportTo->stream) return !(streamError = stream->Add(line));
    failure = out.Write(OutputPair::Report, line.data(), line.size());
    return !failure;
}

void Run::Take(const GameEnd& game) {
    if (failure || (game.write && !WriteGame())) return;
    if (notes) notes->EndGame(game, game.write ? previous + count : 0);
}

bool Run::WriteGame() {
    const GameEntryBytes entry = MakeGameEntry(state.header);
    failure = out.Write(OutputPair::List, entry.data(), entry.size());
    if (!failure) failure = out.Write(OutputPair::Move, state.moveBlock.data(), state.moveBlock.size());
    if (failure) return false;
    ++count;
    return true;
}

}  // namespace

int DefaultThreadCount() { return std::min(UsableCores(), kMaxDefaultThreads); }

RunOutcome RunBatchConversion(std::string_view inputPattern, std::string_view outputPath, GameState& state,
                              RunControl* control) {
    return RunBatchConversionWith(inputPattern, outputPath, state, RunOptions{}, nullptr, control);
}

RunOutcome RunBatchConversionWith(std::string_view inputPattern, std::string_view outputPath, GameState& state,
                                  const RunOptions& options, RunReport* report, RunControl* control) {
    try {
        Run run(CText(inputPattern), CText(outputPath), state, options, report, control);
        return run.Go();
    } catch (const std::bad_alloc&) {
        return Outcome(RunStatus::OutOfMemory);
    }
}

}  // namespace kumiban
