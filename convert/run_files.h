#pragma once
// The files of a run, written once over the platform's calls (convert/platform.h): the folder a
// pattern lists, the input files, and the pair of output files with the order in which a run puts
// them in place.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "convert/name_list.h"
#include "convert/platform.h"

namespace kumiban {

// The run's targets as the listing sees them: the folder and name each is written under, and the file
// each now is (unknown for a target that does not exist yet, or that the run has none of). The third is
// the report, where the run writes one.
struct OutputTargets {
    static constexpr int kCount = 3;
    FileId folder[kCount];
    std::string name[kCount];  // spelled as the listing spells names
    FileId file[kCount];
};

// ---- The folder a pattern names, and what it lists

// Why a listed name gives no file to read, or what stopped its reading.
enum class InputProblem : std::uint8_t {
    None,
    NotRegular,  // a folder, FIFO, socket, device, or a link to none of them
    Held,        // another program holds it exclusively
    NoPermission,
    TooLong,     // the joined path does not fit the platform's limit
    SameAsList,  // the same file as the list target, under another name
    SameAsMove,
    SameAsReport,  // the report's file or name: a report is never written over an input
    Deferred,      // no file descriptor was left: to be opened again later
    Error,         // any other failure of open, lock or read
};

struct ListResult {
    SystemError error;     // the folder could not be opened or read
    bool missing = false;  // the folder does not exist (or cannot be searched): nothing matches
    int ownOutputs = 0;    // the pair's own names that the pattern matches: matched, never read
    // A matched name that is the same file as a target, or the report's own name (existing or not).
    InputProblem refusal = InputProblem::None;
    bool reportNamed = false;  // the refusal is the pattern matching the report's own name
};

class InputFolder {
public:
    // Opens the folder that prefix names (the current folder when it is empty) and lists the names in
    // it that pattern (the last component) matches, in the order the run takes them; "." and ".." and
    // the pair's own names are left out. A matched name that leads to a target's file, or that is the
    // report's own name, is a refusal.
    ListResult List(std::string_view prefix, std::string_view pattern, const OutputTargets& targets, NameList& names);

    std::string_view Prefix() const { return folder_.Path(); }
    const Folder& Get() const { return folder_; }

private:
    Folder folder_;
};

// A listed regular file opened for reading, with the sharing a reader of a file gives; read no further
// than the size it had when it was opened.
class InputFile {
public:
    // None when opened; otherwise why not (error() tells the system's reason for Error and Deferred).
    InputProblem Open(const InputFolder& folder, std::string_view name, EntryKind kind, const OutputTargets& targets);
    std::int64_t Size() const { return size_; }
    std::int64_t Left() const { return left_; }
    // Up to size bytes more; 0 at the size taken at opening. Error on a failed read.
    InputProblem Read(char* bytes, std::size_t size, std::size_t& got);
    SystemError error() const { return error_; }
    void Close() { file_.Close(); }

private:
    Handle file_;
    std::int64_t size_ = 0, left_ = 0;
    SystemError error_;
};

// ---- The output files

// The two files of a run, and the report where the run writes one to a file. Every target is taken
// (held against every other run) before any is changed; the new files are written as temporary files
// beside them and put in place only by Commit. Until then, and after any failure, every target path is
// as it was; leaving without a Commit removes the temporary files.
class OutputPair {
public:
    enum File { List = 0, Move = 1, Report = 2 };
    struct Failure {
        enum Kind : std::uint8_t { None, CannotCreate, CannotWrite } kind = None;
        File file = List;
        bool held = false;          // another program or run holds the target
        bool moveIsList = false;    // the move file's path names the game list itself
        bool sameAsTarget = false;  // the report would be the list or the move file
        SystemError error;
        explicit operator bool() const { return kind != None; }
    };
    // The report's file: none; one put in place with the pair; or a stream (a FIFO, a terminal), which
    // the run does not write, taken only so that no input is read from it and no link planted by
    // another user is followed to it.
    enum class ReportKind : std::uint8_t { None, Placed, Stream };

    OutputPair();
    ~OutputPair();
    OutputPair(const OutputPair&) = delete;
    OutputPair& operator=(const OutputPair&) = delete;

    // Takes the targets, the list first, the report last; a report that is, or is the same file as,
    // the list or the move file is refused. A symbolic link is followed to the file it names.
    Failure Acquire(std::string_view listPath, std::string_view movePath, std::string_view reportPath = {},
                    ReportKind report = ReportKind::None);
    const OutputTargets& Targets() const;
    // Creates the temporary files; the list's first 40 bytes say 0 games.
    Failure Begin();
    Failure Write(File file, const void* bytes, std::size_t size);
    // The file that held the target's path when it was taken (where none did, the placeholder: a list of
    // 0 games, an empty move file), read from its start a piece at a time; got is 0 at its end.
    SystemError ReadPrevious(File file, char* bytes, std::size_t size, std::size_t& got);
    // Puts every file in place (the list, the move file, the report) and only then writes count into
    // the list's header.
    Failure Commit(std::int32_t count);

    struct State;

private:
    std::unique_ptr<State> state_;
};

// The reason behind a failure of the output pair, as UTF-8, in the language.
std::string DescribeFailure(const OutputPair::Failure& failure, Language language);

}  // namespace kumiban
