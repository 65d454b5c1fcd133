// Exported records on Windows: files created by path through the ANSI calls, as the rest of the
// platform layer names them; CREATE_NEW never puts a file over an existing one, even one that appears
// between a look and the creation.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>

#include "export/output.h"
#include "convert/win32/handle.h"

namespace kumiban {

bool NameExists(SystemError error) { return error.code == ERROR_FILE_EXISTS || error.code == ERROR_ALREADY_EXISTS; }

SystemError WriteRecordsOut(std::string_view bytes) {
    static const int binary = _setmode(_fileno(stdout), _O_BINARY);  // no CR put before each LF
    (void)binary;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size()) return {};
    return win32::LastError();
}

ExportFile::~ExportFile() {
    if (handle_ != win32::kNoHandle) CloseHandle(win32::AsHandle(handle_));
}

SystemError ExportFile::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
        if (!WriteFile(win32::AsHandle(handle_), bytes.data(), want, &n, nullptr)) return win32::LastError();
        bytes.remove_prefix(n);
    }
    return {};
}

SystemError ExportFile::Close() {
    const HANDLE file = win32::AsHandle(handle_);
    handle_ = win32::kNoHandle;
    return CloseHandle(file) ? SystemError{} : win32::LastError();
}

void ExportFile::Discard() {
    if (handle_ != win32::kNoHandle) CloseHandle(win32::AsHandle(handle_));
    handle_ = win32::kNoHandle;
    DeleteFileA(name_.c_str());
}

ExportFolder::~ExportFolder() = default;

SystemError ExportFolder::Open(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return win32::LastError();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return {ERROR_DIRECTORY};
    path_ = path;
    if (!path_.empty() && path_.back() != '\\' && path_.back() != '/') path_ += '\\';
    handle_ = 0;
    return {};
}

SystemError ExportFolder::Create(const std::string& name, bool replace, ExportFile& file) const {
    const std::string path = path_ + name;
    if (replace) {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            return NotRegularFileError();
    }
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, replace ? CREATE_ALWAYS : CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return win32::LastError();
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return NotRegularFileError();
    }
    file.handle_ = win32::FromHandle(handle);
    file.name_ = path;
    return {};
}

}  // namespace kumiban
