#pragma once
// The file system in the few calls that a run's files are made of (convert/run_files.h writes the run's
// protocol once over them): folders and what they list, files opened for reading, files created and
// held exclusively, writes at an offset, syncs, renames and exchanges of names, identities, and files
// read back under a shared lock. One implementation for POSIX (convert/posix/) and one for Win32
// (convert/win32/); the build compiles the one of its target.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "convert/language.h"
#include "convert/name_list.h"

namespace kumiban {

// ---- Errors

// A system error number (errno, or GetLastError()); 0 is success. Negative numbers are the layer's own.
struct SystemError {
    int code = 0;
    explicit operator bool() const { return code != 0; }
};

// The system's own words for an error, as UTF-8 ("No such file or directory").
std::string DescribeError(SystemError error);
// The same with the layer's own errors (not a regular file, replaced) in the language; the system's
// words are the system's, in the language of its locale.
std::string DescribeError(SystemError error, Language language);

// A path that names no regular file.
SystemError NotRegularFileError();
// A name that led to another file by the time the file was locked.
SystemError ReplacedError();

// What an error means to the run's files.
enum class ErrorKind : std::uint8_t {
    Other,
    NotThere,    // no such file
    NotRegular,  // a folder, device, FIFO, or a path through something that is no folder
    Held,        // another program or run holds the file
    NoPermission,
    TooLong,        // the path does not fit the system's limit
    NoDescriptors,  // no file descriptor or handle left
    NameTaken,      // a name to be created exists
    Replaced,
    NotSupported,  // the file system does not do it
};
ErrorKind KindOf(SystemError error);

// ---- Paths

// The directory part of a pattern, its last separator included; empty when there is none.
std::string GetDirectoryPrefix(std::string_view pattern);

// Whether an output path cannot name a game list file: a separator among its last two bytes (the move
// file, named by replacing them, would not lie beside it), or a name the system would change (Win32: a
// last byte that is a space or a dot).
bool UnfitOutputName(std::string_view path);

// The output path as the run uses it: a path that names a drive without a folder (Win32: C:x.mix) made
// full, so that its move file lies beside it; every other path as given.
std::string FullOutputPath(std::string_view path);

// A path as text for a terminal or a window: UTF-8, with control characters and bytes that are not
// text written as \xHH (and, where the backslash is no separator, a backslash as \\).
std::string DisplayPath(std::string_view path);
// A name as ListFolder gives it, as text.
std::string DisplayName(std::string_view name);
inline std::string DisplayListedPath(std::string_view folder, std::string_view name) {
    return DisplayPath(folder) + DisplayName(name);
}

// ---- Identity of a file or folder (device and inode, or volume and file index)

struct FileId {
    std::uint64_t volume = 0, index = 0;
    bool known = false;
    bool operator==(const FileId& other) const {
        return known && other.known && volume == other.volume && index == other.index;
    }
};

// ---- Open files and folders

// A file or folder the system has open; closed with the object.
class Handle {
public:
    static constexpr std::intptr_t kNone = -1;  // also INVALID_HANDLE_VALUE
    Handle() = default;
    explicit Handle(std::intptr_t handle) : handle_(handle) {}
    ~Handle() { Close(); }
    Handle(Handle&& other) noexcept : handle_(other.Release()) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) Close(), handle_ = other.Release();
        return *this;
    }
    bool IsOpen() const { return handle_ != kNone; }
    std::intptr_t Get() const { return handle_; }
    std::intptr_t Release() {
        const std::intptr_t h = handle_;
        handle_ = kNone;
        return h;
    }
    // What the system said when it let go of the file (a write that failed late shows here).
    SystemError Close();

private:
    std::intptr_t handle_ = kNone;
};

// The identity of an open file or folder; unknown when the system does not say.
FileId IdOf(const Handle& handle);

// A folder, open for the names made, renamed, removed and listed in it.
class Folder {
public:
    Folder();
    ~Folder();
    Folder(Folder&&) noexcept;
    Folder& operator=(Folder&&) noexcept;

    // path: empty for the current folder, else ending in a separator (or naming the folder itself).
    SystemError Open(std::string_view path);
    const std::string& Path() const { return path_; }
    const Handle& Get() const { return handle_; }

    struct Native;
    const Native& native() const { return *native_; }
    Native& native() { return *native_; }

private:
    std::string path_;
    Handle handle_;
    std::unique_ptr<Native> native_;
};

// Whether a folder that could not be opened is one where nothing can match: missing, no folder, or not
// to be looked into.
bool FolderMissing(SystemError error);

// ---- Listing

struct ListedEntry {
    std::string_view name;  // as the system spells it (Win32: UTF-8 of its UTF-16 name)
    EntryKind kind;
    std::uint64_t index;  // the file number the listing gives, 0 when it gives none
};

// Calls visit for each name in the folder that the pattern (a last component) matches, in the
// system's listing order; "." and ".." are left out.
SystemError ListFolder(const Folder& folder, std::string_view pattern,
                       const std::function<void(const ListedEntry&)>& visit);
// Whether the pattern matches a name as ListFolder gives names.
bool PatternMatches(std::string_view pattern, std::string_view name);
// A last component of a path, spelled as ListFolder gives names.
std::string ListedName(std::string_view name);
// Names of one folder compared as the folder compares them (Win32: without regard to case).
bool SameName(std::string_view a, std::string_view b);

// The order the run takes the names in: the listing order of name_rules.h where the system lists in an
// order of its own (POSIX), the system's where it gives one (Win32).
NameList::Order ListingOrder();

// What a name in a folder leads to, links followed.
struct FileProbe {
    FileId id;
    bool regular = false;
};
FileProbe ProbeAt(const Folder& folder, std::string_view name);

// ---- Reading

struct FileInfo {
    FileId id;
    std::int64_t size = 0;
};

// Opens a listed name for reading with the sharing a reader gives (locked shared where the system
// locks: another run's exclusive lock gives Held) without waiting on a FIFO or device; anything but a
// regular file gives NotRegular. info is the opened file's.
SystemError OpenToRead(const Folder& folder, std::string_view name, Handle& file, FileInfo& info);
SystemError ReadSome(const Handle& file, char* bytes, std::size_t size, std::size_t& got);

// ---- Writing

// The folder and name the file at path is written under: a symbolic link is followed to the file it
// names (and refused where the system's sticky-folder rule would not follow it).
SystemError WhereToWrite(std::string_view path, Folder& folder, std::string& name);
// The regular file at name opened for writing and held: no other run, nor (Win32) any other program,
// can take it while the handle is open. NotThere when there is none; Replaced when the name led to
// another file by the time it was held.
SystemError HoldFile(const Folder& folder, std::string_view name, Handle& file);
// A new file at name holding bytes, held as HoldFile holds one; it appears at name whole. NameTaken
// when the name exists; writing tells a failure to write the bytes from one to create the file.
SystemError CreateHeld(const Folder& folder, std::string_view name, std::string_view bytes, Handle& file,
                       bool& writing);

// A new regular file at name, never put over anything that exists there (NameTaken), links included.
SystemError CreateNew(const Folder& folder, std::string_view name, Handle& file);
// The regular file at name, or a new one, opened for writing and emptied; a link or anything that is
// not a regular file is left as it is (NotRegular).
SystemError OpenToReplace(const Folder& folder, std::string_view name, Handle& file);

// A fresh name beside base for a new file or for a previous file set aside.
enum class Beside : std::uint8_t { New, Aside };
std::string SideName(std::string_view base, Beside side);
// A new file at name (NameTaken when it exists), held, with the permissions of like (of a new file when
// like is not open); it goes when it is closed unless KeepOnClose says otherwise, where the system can
// do that (Win32).
SystemError CreateTemporary(const Folder& folder, std::string_view name, const Handle& like, Handle& file);
SystemError KeepOnClose(const Handle& file, bool keep);

SystemError WriteAll(const Handle& file, const void* bytes, std::size_t size);
SystemError WriteAt(const Handle& file, std::int64_t offset, const void* bytes, std::size_t size);
// Starts writing those bytes to the disk while the run goes on (what fails shows in the sync).
void StartWriteBack(const Handle& file, std::int64_t offset, std::int64_t size);
SystemError Sync(const Handle& file);
// The folder's names to the disk, where the system asks for that.
void SyncFolder(const Folder& folder);

// Swaps the files at two names of the folder in one step; NotSupported where the file system has no
// such call (and always on Win32).
SystemError Exchange(const Folder& folder, std::string_view a, std::string_view b);
// A second name for the file at from; NotSupported or another error where there are no hard links.
SystemError Link(const Folder& folder, std::string_view from, std::string_view to);
// Gives the open file, now at from, the name to; an existing file at to is replaced only with replace.
SystemError Rename(const Folder& folder, const Handle& file, std::string_view from, std::string_view to, bool replace);
// Takes the open file away from name, if it is still the file there; with a file no longer open,
// whatever is at name.
void Remove(const Folder& folder, const Handle& file, std::string_view name);

// ---- Files read back

// A regular file opened for reading under a shared lock: waits while a run holds it, and opens again
// when a run has replaced it meanwhile.
class SharedFile {
public:
    SystemError Open(const std::string& path);
    // A handle of its own on the file that `file` has open, for another thread: reads through one handle
    // from many threads at once wait on one another. An error where the system gives none.
    SystemError OpenAgain(const SharedFile& file);
    std::int64_t Size() const { return size_; }
    // All size bytes at offset, or an error (reading past the end is one).
    SystemError ReadAt(std::int64_t offset, void* bytes, std::size_t size);
    // Lets a run hold the file and put a new one at its path while this one stays open and reads as it
    // was: a run never writes into a file in place. On Win32, where the file's sharing is its lock, it
    // stays held until it is closed.
    void LetGo();

private:
    Handle handle_;
    std::int64_t size_ = 0;
};

}  // namespace kumiban
