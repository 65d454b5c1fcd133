#include "export/output.h"

namespace kumiban {
namespace {

// The layer's own errors beside those of convert/platform.h.
constexpr SystemError kInputFile{-20}, kStopped{-21};

}  // namespace

bool NameExists(SystemError error) { return KindOf(error) == ErrorKind::NameTaken; }
bool NotRegular(SystemError error) { return KindOf(error) == ErrorKind::NotRegular; }
bool IsInputFile(SystemError error) { return error.code == kInputFile.code; }
bool Stopped(SystemError error) { return error.code == kStopped.code; }

SystemError ExportFile::Write(std::string_view bytes) { return WriteAll(file_, bytes.data(), bytes.size()); }

SystemError ExportFile::Close(bool sync) {
    if (!folder_) return {};
    if (folder_->stop_ && folder_->stop_->load()) return Discard(), kStopped;
    if (const SystemError error = sync ? Sync(file_) : SystemError{}) return Discard(), error;
    const Folder& folder = folder_->folder_;
    SystemError error = PutInPlace(folder, file_, temp_, name_, replace_);
    // A name that exists is looked at only now: the new file never goes over it, whatever it is.
    if (NameExists(error) && KindAt(folder, name_) == NameKind::Other) error = NotRegularFileError();
    temp_.clear();
    folder_ = nullptr;
    return error;
}

void ExportFile::Discard() {
    if (!folder_) return;
    if (!temp_.empty()) Remove(folder_->folder_, file_, temp_);
    file_.Close();
    temp_.clear();
    folder_ = nullptr;
}

SystemError ExportFolder::Open(const std::string& path) { return folder_.Open(path); }

void ExportFolder::Keep(const std::string& path) {
    const std::string prefix = GetDirectoryPrefix(path);
    Folder folder;
    if (folder.Open(prefix)) return;
    const FileId id = ProbeAt(folder, ListedName(std::string_view(path).substr(prefix.size()))).id;
    if (id.known) inputs_.push_back({id, path});
}

const ExportFolder::Input* ExportFolder::InputListed(const std::string& listed) const {
    if (inputs_.empty()) return nullptr;
    const FileId at = ProbeAt(folder_, listed).id;
    for (const Input& input : inputs_)
        if (input.id == at) return &input;
    return nullptr;
}

std::string ExportFolder::InputAt(const std::string& name) const {
    const Input* input = InputListed(ListedName(name));
    return input ? input->path : std::string();
}

SystemError ExportFolder::Look(const std::string& name, bool replace) const {
    const std::string listed = ListedName(name);
    switch (KindAt(folder_, listed)) {
        case NameKind::None: return {};
        case NameKind::Other: return NotRegularFileError();
        case NameKind::Regular:
        case NameKind::Link: break;
    }
    if (!replace) return NameTakenError();
    return InputListed(listed) ? kInputFile : SystemError{};
}

SystemError ExportFolder::Create(const std::string& name, bool replace, ExportFile& file) const {
    file.Discard();
    if (stop_ && stop_->load()) return kStopped;
    // Without replace, the name is taken only if it is free when the file is whole (ExportFile::Close).
    if (const SystemError error = replace ? Look(name, true) : SystemError{}) return error;
    const std::string listed = ListedName(name);
    std::string temp;
    if (const SystemError error = CreateRecordFile(folder_, listed, file.file_, temp)) return error;
    file.folder_ = this;
    file.name_ = listed;
    file.temp_ = std::move(temp);
    file.replace_ = replace;
    return {};
}

}  // namespace kumiban
