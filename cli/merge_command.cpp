#include "cli/merge_command.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "cli/console.h"
#include "convert/batch_run.h"
#include "convert/game_files.h"
#include "convert/platform.h"
#include "convert/run_files.h"
#include "export/dump.h"

namespace kumiban::cli {

const std::string_view kMergeHelp = R"(Usage: kumiban-cli merge OUTPUT GAMELIST...

Writes the game list file OUTPUT (NAME.mix) and its move file beside it
(NAME.mKF) with the games of every GAMELIST and its move file, in the order
given, each GAMELIST's games in their order, as they are stored:
    kumiban-cli merge all.mix 2023.mix 2024.mix
OUTPUT and its move file are replaced only when every game was written; while
the merge works they are held against runs, and each GAMELIST is read under a
shared lock (a run that writes it is waited for). OUTPUT may not be one of the
GAMELISTs or their move files, under any name.

Options:
  -h, --help  show this help and exit

Exit status: 0 when OUTPUT was written, 1 when a GAMELIST cannot be read or
does not fit with its move file, or OUTPUT cannot be written (OUTPUT and its
move file are then as they were), 2 on a usage error (nothing is written),
128 + N when signal N stopped the merge.
)";

namespace {

constexpr std::size_t kPiece = 1 << 20;

// What a path leads to, links followed; unknown where nothing is there.
FileId IdAt(std::string_view path) {
    const std::string prefix = GetDirectoryPrefix(path);
    Folder folder;
    if (folder.Open(prefix)) return {};
    return ProbeAt(folder, ListedName(path.substr(prefix.size()))).id;
}

class MergeRun {
public:
    MergeRun(std::string output, RunControl& control)
        : listPath_(std::move(output)),
          movePath_(MoveFilePath(listPath_)),
          control_(control),
          piece_(std::make_unique_for_overwrite<char[]>(kPiece)) {}

    // The status to exit with; what went wrong has been said.
    int Run(const std::vector<std::string>& inputs) {
        if (const OutputPair::Failure f = out_.Acquire(listPath_, movePath_)) return CannotWrite(f);
        const OutputTargets& targets = out_.Targets();
        for (const std::string& input : inputs) {
            const FileId ids[2] = {IdAt(input), IdAt(MoveFilePath(input))};
            for (const FileId& id : ids)
                if (id == targets.file[OutputPair::List] || id == targets.file[OutputPair::Move])
                    return UsageError(
                        "merge", "merge: " + Say(Phrase::OutputIsInput, {DisplayPath(listPath_), DisplayPath(input)}));
        }
        if (const OutputPair::Failure f = out_.Begin()) return CannotWrite(f);
        std::int64_t games = 0;
        for (const std::string& input : inputs) {
            const std::int64_t count = Copy(input);
            if (count < 0) return Stopped();
            games += count;
            if (games > INT32_MAX) {
                Complain("merge: " + DisplayPath(listPath_) + " cannot hold " + std::to_string(games) +
                         " games: a game list counts at most " + std::to_string(INT32_MAX));
                return 1;
            }
        }
        if (const OutputPair::Failure f = out_.Commit(static_cast<std::int32_t>(games))) return CannotWrite(f);
        const std::string lists = std::to_string(inputs.size());
        Print(Say(Phrase::Merged, {std::to_string(games), lists, DisplayPath(listPath_)}) + "\n");
        return 0;
    }

private:
    // The games of one game list and its move file, behind those written so far; their count, or -1
    // when the merge stops (said).
    std::int64_t Copy(const std::string& input) {
        PairNames names;
        LockedFile list, moves;
        std::string problem;
        if (names.Open(input, list, moves, problem)) return Fail(problem);
        bool unreadable = false;
        const std::optional<std::int64_t> count = PairCount(list, moves, unreadable, problem);
        if (!count) return Fail(unreadable ? names.CannotRead(true, problem) : names.DoNotFit(problem));
        if (*count <= 0) return 0;
        if (!CopyBytes(list, kListHeaderSize, kGameEntrySize * *count, OutputPair::List, input)) return -1;
        if (!CopyBytes(moves, 0, static_cast<std::int64_t>(kMoveBlockSize) * *count, OutputPair::Move,
                       MoveFilePath(input)))
            return -1;
        return *count;
    }

    bool CopyBytes(DumpSource& from, std::int64_t offset, std::int64_t size, OutputPair::File to,
                   const std::string& path) {
        std::string error;
        for (std::int64_t done = 0; done < size;) {
            if (control_.cancel.load()) return failure_ = Failure::Cancelled, false;
            const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(kPiece, size - done));
            if (!from.ReadAt(offset + done, piece_.get(), n, error))
                return Fail("cannot read " + DisplayPath(path) + ": " + error), false;
            if (const OutputPair::Failure f = out_.Write(to, piece_.get(), n)) return written_ = f, false;
            done += static_cast<std::int64_t>(n);
        }
        return true;
    }

    std::int64_t Fail(const std::string& message) {
        Complain("merge: " + message);
        return -1;
    }

    int CannotWrite(const OutputPair::Failure& f) {
        const std::string& path = f.file == OutputPair::List ? listPath_ : movePath_;
        Complain("merge: cannot " + std::string(f.kind == OutputPair::Failure::CannotCreate ? "create " : "write ") +
                 DisplayPath(path) + ": " + DescribeFailure(f, UserLanguage()));
        return 1;
    }

    // After Copy gave -1: the write that failed, the signal, or what was said already.
    int Stopped() {
        if (written_) return CannotWrite(written_);
        if (failure_ == Failure::Cancelled) return StopOnInterrupt::Interrupted() ? StopOnInterrupt::Interrupted() : 1;
        return 1;
    }

    enum class Failure : std::uint8_t { None, Cancelled } failure_ = Failure::None;
    std::string listPath_, movePath_;
    RunControl& control_;
    OutputPair out_;
    OutputPair::Failure written_;
    std::unique_ptr<char[]> piece_;
};

}  // namespace

int Merge(const Args& args) {
    std::vector<std::string_view> paths;
    ArgumentWalk walk(args);
    while (const std::optional<std::string_view> a = walk.NextOption(paths))
        return UsageError("merge", "merge: " + Say(Phrase::UnknownOption, {DisplayPath(*a)}));
    if (paths.size() < 2) return UsageError("merge", Say(Phrase::MergeNeedsPaths));
    const std::string output = FullOutputPath(paths[0]);
    std::vector<std::string> inputs(paths.begin() + 1, paths.end());
    for (const std::string& input : inputs)
        if (input.size() < 2) {
            Complain("merge: " + DisplayPath(input) + ": no move file can be named after it (too short)");
            return 1;
        }
    for (const std::string& input : inputs)
        if (FullOutputPath(input) == output || MoveFilePath(FullOutputPath(input)) == output ||
            FullOutputPath(input) == MoveFilePath(output))
            return UsageError("merge",
                              "merge: " + Say(Phrase::OutputIsInput, {DisplayPath(paths[0]), DisplayPath(input)}));
    if (output.size() <= 4 || UnfitOutputName(output)) {
        Complain("merge: " + DisplayPath(paths[0]) +
                 " names no game list file: its move file, named by its last "
                 "two bytes, would not lie beside it");
        return 1;
    }
    RunControl control;
    StopOnInterrupt interrupts(control);
    MergeRun run(output, control);
    return run.Run(inputs);
}

}  // namespace kumiban::cli
