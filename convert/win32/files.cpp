// The platform's calls on Windows, through the wide-character functions. A file is held by opening it
// with no sharing at all, so that no other program or run opens it while the handle lives; a held
// file is renamed and removed through that handle (renamed in its folder's system name, removed by
// marking it to go when the handle closes, also when the program dies). Windows has no exchange of two
// names in one step and no hard links the run could use, so the output pair steps the previous file
// aside for the moment between two renames.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "convert/path_rules.h"
#include "convert/platform.h"
#include "convert/win32/handle.h"
#include "convert/win32/text.h"

namespace kumiban {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kHeldAccess = GENERIC_READ | GENERIC_WRITE | DELETE;

std::wstring PathIn(const Folder& folder, std::string_view name) {
    return folder.native().open + win32::WideFromUtf8(name);
}

// Opened for its attributes and identity only: no access to its bytes, so no program's sharing stands
// in the way, and a link is followed.
HANDLE OpenToLook(const std::wstring& path) {
    return CreateFileW(path.empty() ? L"." : path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::wstring SystemFolderName(const std::wstring& folder) {
    const std::wstring given = folder.empty() ? L"." : folder;
    std::wstring full(GetFullPathNameW(given.c_str(), 0, nullptr, nullptr), L'\0');
    full.resize(GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
    if (full.empty()) return {};
    if (full.back() != L'\\') full += L'\\';
    if (full.starts_with(L"\\\\?\\")) return L"\\??\\" + full.substr(4);
    if (full.starts_with(L"\\\\")) return L"\\??\\UNC\\" + full.substr(2);
    return L"\\??\\" + full;
}

bool MarkForDeletion(HANDLE file, bool remove) {
    FILE_DISPOSITION_INFO info{};
    info.DeleteFile = remove;
    return SetFileInformationByHandle(file, FileDispositionInfo, &info, sizeof info);
}

SystemError NotRegularUnlessFile(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
    if (GetFileType(file) != FILE_TYPE_DISK) return NotRegularFileError();
    if (!GetFileInformationByHandle(file, &info)) return win32::LastError();
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return NotRegularFileError();
    return {};
}

EntryKind KindOf(DWORD attributes) {
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return EntryKind::Other;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Unknown;  // a link: asked of its file
    return EntryKind::Regular;
}

}  // namespace

SystemError Handle::Close() {
    const std::intptr_t handle = Release();
    return handle == kNone || CloseHandle(reinterpret_cast<HANDLE>(handle)) ? SystemError{} : win32::LastError();
}

FileId IdOf(const Handle& handle) {
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileInformationByHandle(win32::AsHandle(handle), &info) ? win32::IdOf(info) : FileId{};
}

Folder::Folder() : native_(std::make_unique<Native>()) {}
Folder::~Folder() = default;
Folder::Folder(Folder&&) noexcept = default;
Folder& Folder::operator=(Folder&&) noexcept = default;

SystemError Folder::Open(std::string_view path) {
    path_ = path;
    native_->open = win32::WideFromAnsi(path);
    if (!native_->open.empty() && native_->open.back() != L'\\' && native_->open.back() != L'/') native_->open += L'\\';
    const HANDLE folder = OpenToLook(native_->open);
    if (folder == INVALID_HANDLE_VALUE) return win32::LastError();
    handle_ = win32::Own(folder);
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(folder, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return {ERROR_DIRECTORY};
    native_->system = SystemFolderName(native_->open);
    return {};
}

// ---- Listing

// The folder's entries with the file number of each, in the system's order; a name is taken when its
// long name matches (the system's own matching would also take a name whose short name does).
SystemError ListFolder(const Folder& folder, std::string_view pattern,
                       const std::function<void(const ListedEntry&)>& visit) {
    const std::wstring& open = folder.native().open;
    const HANDLE dir = CreateFileW(open.empty() ? L"." : open.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE, kShareAll,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (dir == INVALID_HANDLE_VALUE) return win32::LastError();
    const Handle owned = win32::Own(dir);
    std::wstring folded = win32::WideFromAnsi(pattern);
    if (!folded.empty()) CharUpperBuffW(folded.data(), static_cast<DWORD>(folded.size()));
    const std::u16string matcher(folded.begin(), folded.end());
    std::vector<std::uint64_t> buffer(8192);  // 64 KB, aligned as the entries need
    std::string name;
    for (auto kind = FileIdBothDirectoryRestartInfo;; kind = FileIdBothDirectoryInfo) {
        if (!GetFileInformationByHandleEx(dir, kind, buffer.data(), static_cast<DWORD>(buffer.size() * 8))) {
            if (GetLastError() == ERROR_NO_MORE_FILES) return {};
            return win32::LastError();
        }
        for (auto* at = reinterpret_cast<const unsigned char*>(buffer.data());;) {
            const auto& entry = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
            const std::wstring_view wide(entry.FileName, entry.FileNameLength / sizeof(wchar_t));
            if (wide != L"." && wide != L"..") {
                std::wstring upper(wide);
                CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
                name = win32::Utf8FromWide(wide);
                // A name whose UTF-8 is longer than a listed name can be is left out.
                if (windows_paths::LongNameMatches(matcher, std::u16string(upper.begin(), upper.end())) &&
                    name.size() <= NameList::kMaxName)
                    visit({name, KindOf(entry.FileAttributes), static_cast<std::uint64_t>(entry.FileId.QuadPart)});
            }
            if (entry.NextEntryOffset == 0) break;
            at += entry.NextEntryOffset;
        }
    }
}

FileProbe ProbeAt(const Folder& folder, std::string_view name) {
    const HANDLE file = OpenToLook(PathIn(folder, name));
    if (file == INVALID_HANDLE_VALUE) return {};
    const Handle owned = win32::Own(file);
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) return {};
    return {win32::IdOf(info),
            !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && GetFileType(file) == FILE_TYPE_DISK};
}

// ---- Reading

// With the sharing the C library's fopen gives (read and write), so that a file another program holds
// without that sharing is skipped. No input is ever opened for writing.
SystemError OpenToRead(const Folder& folder, std::string_view name, Handle& file, FileInfo& info) {
    const std::wstring path = PathIn(folder, name);
    if (path.size() > win32::kMaxPath) return {ERROR_FILENAME_EXCED_RANGE};
    const HANDLE opened = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const SystemError error = win32::LastError();
        // A folder behind a link, or a folder: no regular file.
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (error.code == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return NotRegularFileError();
        return error;
    }
    file = win32::Own(opened);
    BY_HANDLE_FILE_INFORMATION about;
    LARGE_INTEGER size;
    SystemError error = NotRegularUnlessFile(opened, about);
    if (!error && !GetFileSizeEx(opened, &size)) error = win32::LastError();
    if (error) {
        file.Close();
        return error;
    }
    info = {win32::IdOf(about), size.QuadPart};
    return {};
}

SystemError ReadSome(const Handle& file, char* bytes, std::size_t size, std::size_t& got) {
    DWORD n = 0;
    const BOOL ok =
        ReadFile(win32::AsHandle(file), bytes, static_cast<DWORD>(std::min<std::size_t>(size, 1 << 30)), &n, nullptr);
    got = n;
    return ok ? SystemError{} : win32::LastError();
}

// ---- Writing

SystemError WhereToWrite(std::string_view path, Folder& folder, std::string& name) {
    if (path.size() > win32::kMaxPath) return {ERROR_FILENAME_EXCED_RANGE};
    const std::string prefix = windows_paths::GetDirectoryPrefix(path);
    const std::wstring wide = win32::WideFromAnsi(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        name = ListedName(path.substr(prefix.size()));
        return folder.Open(prefix);
    }
    // Behind a link, the new file is written beside the file the link names.
    const HANDLE file = OpenToLook(wide);
    if (file == INVALID_HANDLE_VALUE) return win32::LastError();
    const Handle owned = win32::Own(file);
    std::wstring final(32768, L'\0');
    const DWORD size =
        GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
    if (size == 0 || size >= final.size()) return win32::LastError();
    final.resize(size);
    const std::size_t cut = final.find_last_of(L"\\/") + 1;
    name = win32::Utf8FromWide(final.substr(cut));
    if (const SystemError error = folder.Open(prefix)) return error;
    Folder::Native& native = folder.native();
    native.open = final.substr(0, cut);
    native.system = SystemFolderName(native.open);
    return {};
}

SystemError HoldFile(const Folder& folder, std::string_view name, Handle& file) {
    const std::wstring path = PathIn(folder, name);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return NotRegularFileError();
    // A file that may not be written is not replaced either.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return {ERROR_ACCESS_DENIED};
    const HANDLE held =
        CreateFileW(path.c_str(), kHeldAccess, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) return win32::LastError();
    Handle owned = win32::Own(held);
    BY_HANDLE_FILE_INFORMATION info;
    if (const SystemError error = NotRegularUnlessFile(held, info)) return error;
    file = std::move(owned);
    return {};
}

SystemError CreateHeld(const Folder& folder, std::string_view name, std::string_view bytes, Handle& file,
                       bool& writing) {
    writing = false;
    const HANDLE made =
        CreateFileW(PathIn(folder, name).c_str(), kHeldAccess, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE) return win32::LastError();
    Handle owned = win32::Own(made);
    if (const SystemError error = WriteAll(owned, bytes.data(), bytes.size())) {
        writing = true;
        MarkForDeletion(made, true);
        return error;
    }
    file = std::move(owned);
    return {};
}

SystemError CreateNew(const Folder& folder, std::string_view name, Handle& file) {
    const HANDLE made = CreateFileW(PathIn(folder, name).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE) return win32::LastError();
    Handle owned = win32::Own(made);
    if (GetFileType(made) != FILE_TYPE_DISK) return NotRegularFileError();  // a device's name (CON, NUL)
    file = std::move(owned);
    return {};
}

SystemError OpenToReplace(const Folder& folder, std::string_view name, Handle& file) {
    const std::wstring path = PathIn(folder, name);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return NotRegularFileError();
    const HANDLE made =
        CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE) return win32::LastError();
    Handle owned = win32::Own(made);
    if (GetFileType(made) != FILE_TYPE_DISK) return NotRegularFileError();
    file = std::move(owned);
    return {};
}

// ".kumiban-XXXXXX.tmp" for a new file, ".old" for the previous one while it is set aside. Short, as
// the whole path has to stay within MAX_PATH.
std::string SideName(std::string_view, Beside side) {
    static thread_local std::minstd_rand random{std::random_device{}()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = ".kumiban-";
    for (int i = 0; i < 6; ++i) name.push_back(kLetters[random() % (sizeof kLetters - 1)]);
    return name + (side == Beside::New ? ".tmp" : ".old");
}

// Marked to go at once, so that a run that dies leaves none behind.
SystemError CreateTemporary(const Folder& folder, std::string_view name, const Handle&, Handle& file) {
    const HANDLE made =
        CreateFileW(PathIn(folder, name).c_str(), kHeldAccess, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE) return win32::LastError();
    if (!MarkForDeletion(made, true)) {
        const SystemError error = win32::LastError();
        CloseHandle(made);
        DeleteFileW(PathIn(folder, name).c_str());
        return error;
    }
    file = win32::Own(made);
    return {};
}

SystemError KeepOnClose(const Handle& file, bool keep) {
    return MarkForDeletion(win32::AsHandle(file), !keep) ? SystemError{} : win32::LastError();
}

SystemError WriteAll(const Handle& file, const void* bytes, std::size_t size) {
    const char* at = static_cast<const char*>(bytes);
    while (size) {
        DWORD n = 0;
        if (!WriteFile(win32::AsHandle(file), at, static_cast<DWORD>(std::min<std::size_t>(size, 1 << 30)), &n,
                       nullptr))
            return win32::LastError();
        if (n == 0) return {ERROR_DISK_FULL};
        at += n;
        size -= n;
    }
    return {};
}

SystemError WriteAt(const Handle& file, std::int64_t offset, const void* bytes, std::size_t size) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD n = 0;
    if (!WriteFile(win32::AsHandle(file), bytes, static_cast<DWORD>(size), &n, &at)) return win32::LastError();
    return n == size ? SystemError{} : SystemError{ERROR_DISK_FULL};
}

void StartWriteBack(const Handle&, std::int64_t, std::int64_t) {}

SystemError Sync(const Handle& file) {
    return FlushFileBuffers(win32::AsHandle(file)) ? SystemError{} : win32::LastError();
}

void SyncFolder(const Folder&) {}

SystemError Exchange(const Folder&, std::string_view, std::string_view) { return {ERROR_NOT_SUPPORTED}; }

SystemError Link(const Folder&, std::string_view, std::string_view) { return {ERROR_NOT_SUPPORTED}; }

// The new name is given in the folder's system name: a bare or relative name would be taken from the
// current folder by some systems.
SystemError Rename(const Folder& folder, const Handle& file, std::string_view, std::string_view to, bool replace) {
    const std::wstring path = folder.native().system + win32::WideFromUtf8(to);
    std::vector<unsigned char> bytes(sizeof(FILE_RENAME_INFO) + path.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(bytes.data());
    info->ReplaceIfExists = replace;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(path.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, path.data(), info->FileNameLength);
    if (SetFileInformationByHandle(win32::AsHandle(file), FileRenameInfo, info, static_cast<DWORD>(bytes.size())))
        return {};
    return win32::LastError();
}

void Remove(const Folder& folder, const Handle& file, std::string_view name) {
    if (file.IsOpen()) MarkForDeletion(win32::AsHandle(file), true);
    else DeleteFileW(PathIn(folder, name).c_str());
}

}  // namespace kumiban
