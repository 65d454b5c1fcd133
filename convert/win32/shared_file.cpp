// A file read back, opened with read sharing only: no run can hold or replace it while it is open,
// and while a run holds it the open waits.
#include <windows.h>

#include <algorithm>

#include "convert/platform.h"
#include "convert/win32/handle.h"
#include "convert/win32/text.h"

namespace kumiban {

SystemError SharedFile::Open(const std::string& path) {
    const std::wstring wide = win32::WideFromAnsi(path);
    for (;;) {
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return win32::LastError();
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return NotRegularFileError();
        const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() != ERROR_SHARING_VIOLATION) return win32::LastError();
            Sleep(20);  // a run holds it
            continue;
        }
        Handle owned = win32::Own(file);
        LARGE_INTEGER size;
        if (GetFileType(file) != FILE_TYPE_DISK) return NotRegularFileError();
        if (!GetFileSizeEx(file, &size)) return win32::LastError();
        handle_ = std::move(owned);
        size_ = size.QuadPart;
        return {};
    }
}

void SharedFile::LetGo() {}

SystemError SharedFile::OpenAgain(const SharedFile& file) {
    const HANDLE again = ReOpenFile(win32::AsHandle(file.handle_), GENERIC_READ, FILE_SHARE_READ, 0);
    if (again == INVALID_HANDLE_VALUE) return win32::LastError();
    handle_ = win32::Own(again);
    size_ = file.size_;
    return {};
}

SystemError SharedFile::ReadAt(std::int64_t offset, void* bytes, std::size_t size) {
    char* at = static_cast<char*>(bytes);
    while (size) {
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(offset);
        where.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 30));
        if (!ReadFile(win32::AsHandle(handle_), at, want, &n, &where)) {
            if (GetLastError() == ERROR_HANDLE_EOF) return {ERROR_HANDLE_EOF};
            return win32::LastError();
        }
        if (n == 0) return {ERROR_HANDLE_EOF};
        at += n;
        offset += n;
        size -= n;
    }
    return {};
}

}  // namespace kumiban
