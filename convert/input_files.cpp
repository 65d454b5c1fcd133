// The folder a pattern lists and the files read from it. A name is compared with the targets twice: by
// the file number its listing gives (asked of the file itself only when it is a target's number, or
// when the listing does not say what the name is), and by the identity of the file once it is open,
// since a name may have been replaced in between.
#include <algorithm>

#include "convert/run_files.h"

namespace kumiban {
namespace {

InputProblem ProblemOf(SystemError error) {
    switch (KindOf(error)) {
        case ErrorKind::NotThere: case ErrorKind::NotRegular: return InputProblem::NotRegular;
        case ErrorKind::Held: return InputProblem::Held;
        case ErrorKind::NoPermission: return InputProblem::NoPermission;
        case ErrorKind::NoDescriptors: return InputProblem::Deferred;
        case ErrorKind::TooLong: return InputProblem::TooLong;
        default: return InputProblem::Error;
    }
}

// Which target the file is, if any: 0 for the list, 1 for the move file, -1 for none.
int TargetOf(const FileId& id, const OutputTargets& targets) {
    return id == targets.file[0] ? 0 : id == targets.file[1] ? 1 : -1;
}

}  // namespace

ListResult InputFolder::List(std::string_view prefix, std::string_view pattern, const OutputTargets& targets,
                             NameList& names) {
    ListResult result;
    if (const SystemError error = folder_.Open(prefix)) {
        result.error = error;
        result.missing = FolderMissing(error);
        return result;
    }
    const FileId id = IdOf(folder_.Get());
    bool own[2] = {}, sameAs[2] = {};
    for (int t = 0; t < 2; ++t) own[t] = id == targets.folder[t] && PatternMatches(pattern, targets.name[t]);
    const SystemError error = ListFolder(folder_, pattern, [&](const ListedEntry& entry) {
        for (int t = 0; t < 2; ++t)
            if (own[t] && SameName(entry.name, targets.name[t])) return;  // matched, never read
        EntryKind kind = entry.kind;
        const bool targetsNumber = entry.index != 0 && (entry.index == targets.file[0].index ||
                                                        entry.index == targets.file[1].index);
        if (kind == EntryKind::Unknown || (kind == EntryKind::Regular && targetsNumber)) {
            const FileProbe probe = ProbeAt(folder_, entry.name);
            kind = probe.regular ? EntryKind::Regular : EntryKind::Other;
            if (const int t = TargetOf(probe.id, targets); probe.regular && t >= 0) sameAs[t] = true;
        }
        names.Add(entry.name, kind);
    });
    if (error) return {error};
    names.Finish();
    result.ownOutputs = own[0] + own[1];
    result.refusal = sameAs[0] ? InputProblem::SameAsList : sameAs[1] ? InputProblem::SameAsMove : InputProblem::None;
    return result;
}

InputProblem InputFile::Open(const InputFolder& folder, std::string_view name, EntryKind kind,
                             const OutputTargets& targets) {
    Close();
    error_ = {};
    if (kind == EntryKind::Other) return InputProblem::NotRegular;
    FileInfo info;
    if (const SystemError error = OpenToRead(folder.Get(), name, file_, info)) {
        error_ = error;
        return ProblemOf(error);
    }
    if (const int t = TargetOf(info.id, targets); t >= 0) {
        Close();
        return t == 0 ? InputProblem::SameAsList : InputProblem::SameAsMove;
    }
    size_ = left_ = info.size;
    return InputProblem::None;
}

InputProblem InputFile::Read(char* bytes, std::size_t size, std::size_t& got) {
    got = 0;
    if (!file_.IsOpen() || left_ <= 0) return InputProblem::None;
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(left_, static_cast<std::int64_t>(size)));
    if (const SystemError error = ReadSome(file_, bytes, want, got)) {
        error_ = error;
        return InputProblem::Error;
    }
    // A file that has shrunk ends where its bytes end; one that grows is taken as it was at opening.
    left_ = got == 0 ? 0 : left_ - static_cast<std::int64_t>(got);
    return InputProblem::None;
}

}  // namespace kumiban
