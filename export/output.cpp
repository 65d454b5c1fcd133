#include "export/output.h"

namespace kumiban {

bool NameExists(SystemError error) { return KindOf(error) == ErrorKind::NameTaken; }

SystemError ExportFile::Write(std::string_view bytes) { return WriteAll(file_, bytes.data(), bytes.size()); }

SystemError ExportFile::Close() { return file_.Close(); }

void ExportFile::Discard() {
    file_.Close();
    if (folder_) Remove(*folder_, file_, name_);
}

SystemError ExportFolder::Open(const std::string& path) { return folder_.Open(path); }

SystemError ExportFolder::Create(const std::string& name, bool replace, ExportFile& file) const {
    file.name_ = ListedName(name);
    file.folder_ = &folder_;
    return replace ? OpenToReplace(folder_, file.name_, file.file_) : CreateNew(folder_, file.name_, file.file_);
}

}  // namespace kumiban
