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
        case ErrorKind::NotThere:
        case ErrorKind::NotRegular: return InputProblem::NotRegular;
        case ErrorKind::Held: return InputProblem::Held;
        case ErrorKind::NoPermission: return InputProblem::NoPermission;
        case ErrorKind::NoDescriptors: return InputProblem::Deferred;
        case ErrorKind::TooLong: return InputProblem::TooLong;
        default: return InputProblem::Error;
    }
}

// Which target the file is, if any (OutputPair::File), -1 for none.
int TargetOf(const FileId& id, const OutputTargets& targets) {
    for (int t = 0; t < OutputTargets::kCount; ++t)
        if (id == targets.file[t]) return t;
    return -1;
}

constexpr InputProblem kSameAs[OutputTargets::kCount] = {InputProblem::SameAsList, InputProblem::SameAsMove,
                                                         InputProblem::SameAsReport};
constexpr int kReport = OutputPair::Report;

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
    bool own[OutputTargets::kCount] = {}, sameAs[OutputTargets::kCount] = {};
    for (int t = 0; t < OutputTargets::kCount; ++t)
        own[t] = id == targets.folder[t] && PatternMatches(pattern, targets.name[t]);
    // The report's own name is refused whether or not a file is there yet.
    sameAs[kReport] = own[kReport];
    const SystemError error = ListFolder(folder_, pattern, [&](const ListedEntry& entry) {
        for (int t = 0; t < kReport; ++t)
            if (own[t] && SameName(entry.name, targets.name[t])) return;  // matched, never read
        EntryKind kind = entry.kind;
        bool targetsNumber = false;
        for (const FileId& file : targets.file) targetsNumber |= entry.index != 0 && entry.index == file.index;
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
    result.reportNamed = own[kReport];
    for (int t = 0; t < OutputTargets::kCount && result.refusal == InputProblem::None; ++t)
        if (sameAs[t]) result.refusal = kSameAs[t];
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
        return kSameAs[t];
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
