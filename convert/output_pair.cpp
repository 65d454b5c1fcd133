// The run's output files: the game list, the move file and, where the run writes one to a file, the
// report. Each target is held through the file now at its path, or through a placeholder made there
// when there is none (a game list of 0 games, an empty move file or report), so that no other run takes
// the path while this one works. The new files are written as temporary files
// beside the targets, held as well, and synced; Commit then puts each in place, the list first, whose
// header still says 0 games, then the move file and the report, and only then writes the count into
// the list and syncs it. So at every moment the pair at the target paths is the previous pair, a list of 0 games,
// or the new pair whole. A new file is put in place by exchanging it with the target in one step;
// where the file system cannot do that, the previous file first takes a second name beside it (or,
// where there are no hard links, steps aside under that name) and the new file takes the target's
// name. Until the count is written, a failure puts the previous files back; after it, the previous
// files go.
#include <algorithm>
#include <cstring>

#include "convert/game_files.h"
#include "convert/run_files.h"
#include "convert/write_buffer.h"

namespace kumiban {
namespace {

constexpr int kAttempts = 16;       // a target made or replaced under us is taken again this often
constexpr int kNameAttempts = 100;  // fresh names tried for a file beside a target
// The disk is given the new file's bytes while the run goes on, a few megabytes at a time, so that the
// sync before the files are put in place has little left to wait for.
constexpr std::int64_t kHandEarly = std::int64_t{2} << 20;

// What a placeholder is made with: the list's says 0 games; the others are empty.
std::string_view PlaceholderBytes(OutputPair::File file) {
    static const ListHeader kEmpty = MakeListHeader(0);
    return {reinterpret_cast<const char*>(kEmpty.data()), file == OutputPair::List ? kEmpty.size() : 0};
}

OutputPair::Failure Fail(OutputPair::Failure::Kind kind, OutputPair::File file, SystemError error) {
    OutputPair::Failure f;
    f.kind = kind;
    f.file = file;
    f.error = error;
    f.held = KindOf(error) == ErrorKind::Held;
    return f;
}

// Tries fresh names beside base until make(name) takes one or fails for another reason.
template <class Make>
SystemError MakeBeside(std::string_view base, Beside side, std::string& name, Make&& make) {
    SystemError error;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = SideName(base, side);
        if (KindOf(error = make(name)) != ErrorKind::NameTaken) break;
    }
    if (error) name.clear();
    return error;
}

}  // namespace

struct OutputPair::State {
    struct Target {
        Folder folder;
        std::string base;          // the name the new file takes: the linked file's, for a link
        Handle held;               // the file at the target path when the run began
        bool placeholder = false;  // made there by this run
        std::string temp;          // the new file's name beside it, while it has one
        Handle tempFile;
        // How the new file was put in place: not yet, by an exchange (the previous file now at temp), or
        // with the previous file at aside, as a second name (Linked) or as its only one (Renamed).
        enum class Placed : std::uint8_t { No, Exchanged, Linked, Renamed } placed = Placed::No;
        std::string aside;
        WriteBuffer buffer;
        std::int64_t written = 0, handed = 0;  // bytes in the new file; of them, handed to the disk early
        std::size_t readBack = 0;              // bytes of a placeholder read back
        SystemError error;                     // of the last write

        bool WriteOut(const char* bytes, std::size_t size);
    };
    Target t[OutputTargets::kCount];
    OutputTargets targets;
    int files = 2;  // the targets written: the pair, and the report where it is placed
    bool committed = false;
    bool noExchange = false;  // the file system has no exchange: known after the first try

    ~State();
    Failure AcquireOne(File file, std::string_view path, bool hold = true);
    Failure SameAsPair(File file) const;
    Failure Hold(File file);
    Failure Place(File file);
    void Unplace(Target& target);
};

OutputPair::State::~State() {
    for (int file = 0; file < files; ++file) {
        Target& target = t[file];
        if (!committed) Unplace(target);
        using Placed = Target::Placed;
        if (target.placed == Placed::No && !target.temp.empty()) Remove(target.folder, target.tempFile, target.temp);
        if (committed) {
            // The previous file, wherever the commit left it, goes.
            if (target.placed == Placed::Exchanged) Remove(target.folder, target.held, target.temp);
            else if (!target.aside.empty()) Remove(target.folder, target.held, target.aside);
        } else if (target.placed != Placed::No) {
            KeepOnClose(target.held, true);  // not put back: it stays beside, under its other name
        } else if (target.placeholder) {
            Remove(target.folder, target.held, target.base);
        }
    }
}

// Puts the new file back under its temporary name and the previous file back at the target path.
void OutputPair::State::Unplace(Target& target) {
    using Placed = Target::Placed;
    switch (target.placed) {
        case Placed::No: return;
        case Placed::Exchanged:
            if (!Exchange(target.folder, target.temp, target.base)) target.placed = Placed::No;
            return;
        case Placed::Linked:
            // The new file loses the name, and with it its last one.
            if (!Rename(target.folder, target.held, target.aside, target.base, true)) {
                target.placed = Placed::No;
                target.aside.clear();
                target.temp.clear();
            }
            return;
        case Placed::Renamed:
            if (Rename(target.folder, target.tempFile, target.base, target.temp, false)) return;
            target.placed = Placed::No;
            KeepOnClose(target.tempFile, false);
            if (!KeepOnClose(target.held, true) &&
                !Rename(target.folder, target.held, target.aside, target.base, false))
                target.aside.clear();
            return;
    }
}

OutputPair::OutputPair() : state_(std::make_unique<State>()) {}

OutputPair::~OutputPair() = default;

const OutputTargets& OutputPair::Targets() const { return state_->targets; }

OutputPair::Failure OutputPair::Acquire(std::string_view listPath, std::string_view movePath,
                                        std::string_view reportPath, ReportKind report) {
    if (Failure f = state_->AcquireOne(List, listPath)) return f;
    if (Failure f = state_->AcquireOne(Move, movePath)) return f;
    if (report == ReportKind::None) return {};
    if (report == ReportKind::Placed) state_->files = 3;
    return state_->AcquireOne(Report, reportPath, report == ReportKind::Placed);
}

// A target (the move file, the report) whose name or file is one of the pair's taken before it.
OutputPair::Failure OutputPair::State::SameAsPair(File file) const {
    const Target& target = t[file];
    const FileId at = ProbeAt(target.folder, target.base).id;
    for (File other : {List, Move}) {
        if (other == file) break;
        const bool sameName = IdOf(target.folder.Get()) == IdOf(t[other].folder.Get()) &&
                              SameName(ListedName(target.base), ListedName(t[other].base));
        if (!sameName && !(at == targets.file[other])) continue;
        Failure f = Fail(Failure::CannotCreate, file, {});
        if (file == Move) f.moveIsList = true;
        else f.sameAsTarget = true;
        return f;
    }
    return {};
}

OutputPair::Failure OutputPair::State::AcquireOne(File file, std::string_view path, bool hold) {
    Target& target = t[file];
    // The folder and name the target is listed under, for a pattern that matches it.
    const std::string prefix = GetDirectoryPrefix(path);
    targets.name[file] = ListedName(path.substr(prefix.size()));
    if (Folder given; !given.Open(prefix)) targets.folder[file] = IdOf(given.Get());

    const SystemError error = WhereToWrite(path, target.folder, target.base);
    if (!hold) {
        // A stream is only named: it is refused where a link to it would not be followed, and otherwise
        // taken as it is (a link to a pipe, /dev/fd/N, leads to no path).
        if (KindOf(error) == ErrorKind::NoPermission) return Fail(Failure::CannotCreate, file, error);
        return {};
    }
    if (error) return Fail(Failure::CannotCreate, file, error);
    if (Failure f = SameAsPair(file)) return f;
    return Hold(file);
}

OutputPair::Failure OutputPair::State::Hold(File file) {
    Target& target = t[file];
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        SystemError error = HoldFile(target.folder, target.base, target.held);
        if (KindOf(error) == ErrorKind::NotThere) {
            // No file there: a placeholder holds the path for the run.
            bool writing = false;
            error = CreateHeld(target.folder, target.base, PlaceholderBytes(file), target.held, writing);
            if (writing) return Fail(Failure::CannotWrite, file, error);
            target.placeholder = !error;
            if (KindOf(error) == ErrorKind::NameTaken) continue;  // made meanwhile: take that one
        }
        if (KindOf(error) == ErrorKind::Replaced) continue;
        if (error) return Fail(Failure::CannotCreate, file, error);
        targets.file[file] = IdOf(target.held);
        return {};
    }
    Failure f = Fail(Failure::CannotCreate, file, {});
    f.held = true;
    return f;
}

OutputPair::Failure OutputPair::Begin() {
    for (int file = 0; file < state_->files; ++file) {
        State::Target& target = state_->t[file];
        const SystemError error = MakeBeside(target.base, Beside::New, target.temp, [&](const std::string& name) {
            return CreateTemporary(target.folder, name, target.held, target.tempFile);
        });
        if (error) return Fail(Failure::CannotCreate, static_cast<File>(file), error);
        target.buffer.Allocate();
    }
    const ListHeader header = MakeListHeader(0);
    return Write(List, header.data(), header.size());
}

bool OutputPair::State::Target::WriteOut(const char* bytes, std::size_t size) {
    if ((error = WriteAll(tempFile, bytes, size))) return false;
    written += static_cast<std::int64_t>(size);
    if (written - handed >= kHandEarly) {
        StartWriteBack(tempFile, handed, written - handed);
        handed = written;
    }
    return true;
}

OutputPair::Failure OutputPair::Write(File file, const void* bytes, std::size_t size) {
    State::Target& target = state_->t[file];
    if (!target.buffer.Write(bytes, size, [&](const char* b, std::size_t n) { return target.WriteOut(b, n); }))
        return Fail(Failure::CannotWrite, file, target.error);
    return {};
}

SystemError OutputPair::ReadPrevious(File file, char* bytes, std::size_t size, std::size_t& got) {
    State::Target& target = state_->t[file];
    if (!target.placeholder) return ReadSome(target.held, bytes, size, got);
    // The placeholder holds what it was made with, and the handle stands behind it.
    const std::string_view left = PlaceholderBytes(file).substr(target.readBack);
    got = std::min(size, left.size());
    std::memcpy(bytes, left.data(), got);
    target.readBack += got;
    return {};
}

OutputPair::Failure OutputPair::State::Place(File file) {
    Target& target = t[file];
    using Placed = Target::Placed;
    if (!noExchange) {
        const SystemError error = Exchange(target.folder, target.temp, target.base);
        if (!error) return target.placed = Placed::Exchanged, Failure{};
        if (KindOf(error) != ErrorKind::NotSupported) return Fail(Failure::CannotWrite, file, error);
        noExchange = true;
    }
    // The previous file keeps a second name, so that the target's name never goes free ...
    if (!MakeBeside(target.base, Beside::Aside, target.aside,
                    [&](const std::string& name) { return Link(target.folder, target.base, name); })) {
        if (const SystemError error = Rename(target.folder, target.tempFile, target.temp, target.base, true)) {
            Remove(target.folder, target.held, target.aside);
            target.aside.clear();
            return Fail(Failure::CannotWrite, file, error);
        }
        return target.placed = Placed::Linked, Failure{};
    }
    // ... or, without hard links, steps aside for the moment between two renames.
    if (const SystemError error = MakeBeside(target.base, Beside::Aside, target.aside, [&](const std::string& name) {
            return Rename(target.folder, target.held, target.base, name, false);
        }))
        return Fail(Failure::CannotWrite, file, error);
    SystemError error = KeepOnClose(target.tempFile, true);
    if (!error) error = Rename(target.folder, target.tempFile, target.temp, target.base, false);
    if (error) {
        KeepOnClose(target.tempFile, false);
        if (!Rename(target.folder, target.held, target.aside, target.base, false)) target.aside.clear();
        return Fail(Failure::CannotWrite, file, error);
    }
    target.placed = Placed::Renamed;
    KeepOnClose(target.held, false);  // where the system can, the previous file goes with the run, however it ends
    return {};
}

OutputPair::Failure OutputPair::Commit(std::int32_t count) {
    State& s = *state_;
    for (int i = 0; i < s.files; ++i) {
        const File file = static_cast<File>(i);
        State::Target& target = s.t[file];
        if (!target.buffer.Flush([&](const char* b, std::size_t n) { return target.WriteOut(b, n); }))
            return Fail(Failure::CannotWrite, file, target.error);
        if (const SystemError error = Sync(target.tempFile)) return Fail(Failure::CannotWrite, file, error);
    }
    for (int i = 0; i < s.files; ++i)
        if (Failure f = s.Place(static_cast<File>(i))) return f;
    const ListHeader header = MakeListHeader(count);
    const Handle& list = s.t[List].tempFile;
    SystemError error = WriteAt(list, 0, header.data(), 4);
    if (!error) error = Sync(list);
    if (error) return Fail(Failure::CannotWrite, List, error);
    s.committed = true;
    for (int i = 0; i < s.files; ++i) SyncFolder(s.t[i].folder);
    return {};
}

std::string DescribeFailure(const OutputPair::Failure& failure, Language language) {
    if (failure.moveIsList) return Say(language, Phrase::MoveFileIsList);
    if (failure.sameAsTarget) return Say(language, Phrase::OutputOfTheRun);
    if (failure.held) return Say(language, Phrase::HeldByAnotherProgram);
    return DescribeError(failure.error, language);
}

}  // namespace kumiban
