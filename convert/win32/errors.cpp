#include <windows.h>

#include "convert/platform.h"
#include "convert/win32/handle.h"
#include "convert/win32/text.h"

namespace kumiban {

std::string DescribeError(SystemError error) {
    if (error.code == NotRegularFileError().code) return "not a regular file";
    if (error.code == ReplacedError().code) return "replaced while it was taken";
    wchar_t* text = nullptr;
    const DWORD size =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(error.code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide(text ? text : L"", size);
    LocalFree(text);
    // The system's texts end in a full stop and a line break.
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ' ||
                             wide.back() == L'.' || wide.back() == L'。'))
        wide.pop_back();
    if (wide.empty()) return "error " + std::to_string(static_cast<unsigned long>(error.code));
    return win32::Utf8FromWide(wide);
}

ErrorKind KindOf(SystemError error) {
    if (error.code == NotRegularFileError().code) return ErrorKind::NotRegular;
    if (error.code == ReplacedError().code) return ErrorKind::Replaced;
    switch (static_cast<DWORD>(error.code)) {
        case ERROR_FILE_NOT_FOUND: return ErrorKind::NotThere;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_DIRECTORY:
        case ERROR_BAD_PATHNAME:
        case ERROR_CANT_ACCESS_FILE:
        case ERROR_CANT_RESOLVE_FILENAME: return ErrorKind::NotRegular;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return ErrorKind::Held;
        case ERROR_ACCESS_DENIED: return ErrorKind::NoPermission;
        case ERROR_TOO_MANY_OPEN_FILES:
        case ERROR_NOT_ENOUGH_MEMORY: return ErrorKind::NoDescriptors;
        case ERROR_FILENAME_EXCED_RANGE: return ErrorKind::TooLong;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return ErrorKind::NameTaken;
        case ERROR_NOT_SUPPORTED:
        case ERROR_CALL_NOT_IMPLEMENTED: return ErrorKind::NotSupported;
        default: return ErrorKind::Other;
    }
}

// Nothing matches: no such file, folder or drive, or no right to look.
bool FolderMissing(SystemError error) {
    switch (static_cast<DWORD>(error.code)) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_ACCESS_DENIED:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_DRIVE:
        case ERROR_NOT_READY:
        case ERROR_DIRECTORY:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_NO_MORE_FILES: return true;
        default: return false;
    }
}

}  // namespace kumiban
