#pragma once
// Where exported records are written. Each file is written under a temporary name beside its own and
// takes its name only once it is whole, so that no name ever holds part of a record and no file that
// exists is ever written into: a name that exists is replaced only when asked to, and then by the new
// file taking the name (a link is replaced as a name, never followed). A folder, FIFO or device at a
// name is never replaced, nor a file that the export reads. On the platform's calls (convert/platform.h),
// with the few of its own in export/posix/ and export/win32/.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/platform.h"

namespace kumiban {

class ExportFolder;

class ExportFile {
public:
    ExportFile() = default;
    ~ExportFile() { Discard(); }
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // Whether the file has been begun by ExportFolder::Create and is not yet closed or discarded.
    bool Begun() const { return folder_ != nullptr; }
    SystemError Write(std::string_view bytes);
    // The file, whole, takes its name (synced to the disk first with sync). On failure it is removed and
    // the name is as it was; a name taken meanwhile gives what ExportFolder::Create would have, and an
    // export asked to stop meanwhile an error for which Stopped holds.
    SystemError Close(bool sync = false);
    // Removes the unfinished file: a record that could not be written whole, or an export that stopped.
    void Discard();

private:
    friend class ExportFolder;
    Handle file_;
    const ExportFolder* folder_ = nullptr;
    std::string name_, temp_;  // in its folder, as the platform's calls take names
    bool replace_ = false;
};

class ExportFolder {
public:
    // The folder must exist.
    SystemError Open(const std::string& path);
    // A file the export reads (the game list, the move file): never replaced, under any name.
    void Keep(const std::string& path);
    // Once stop is set, no file is begun (Create gives an error for which Stopped holds).
    void StopOn(const std::atomic<bool>& stop) { stop_ = &stop; }

    // Begins the file name in the folder. Without replace, a name that exists in any form (a file, a
    // link) when the file is whole gives an error for which NameExists holds (from Close); with replace,
    // a regular file or a link is replaced once the new file is whole. A folder, FIFO or device at the
    // name gives NotRegular, a file the export reads IsInputFile.
    SystemError Create(const std::string& name, bool replace, ExportFile& file) const;
    // What a file at name would meet now, as Create and Close tell it: nothing (no error), a name that
    // exists (without replace), something that is not a regular file, a file the export reads.
    SystemError Look(const std::string& name, bool replace) const;
    // The path of the file the export reads that is at name, where one is.
    std::string InputAt(const std::string& name) const;

private:
    friend class ExportFile;

    Folder folder_;
    struct Input {
        FileId id;
        std::string path;
    };
    std::vector<Input> inputs_;
    // The file the export reads that is at a name as the platform's calls take it, where one is.
    const Input* InputListed(const std::string& listed) const;
    const std::atomic<bool>* stop_ = nullptr;
};

// What Create or Close met at a name.
bool NameExists(SystemError error);   // a name that exists, without replace
bool NotRegular(SystemError error);   // a folder, FIFO, device
bool IsInputFile(SystemError error);  // a file the export reads
bool Stopped(SystemError error);      // the export was asked to stop

// ---- The platform's part (export/posix/output.cpp, export/win32/output.cpp)

// The error of a name that exists.
SystemError NameTakenError();
// What is at a name, a link not followed.
enum class NameKind : std::uint8_t { None, Regular, Link, Other };
NameKind KindAt(const Folder& folder, std::string_view name);
// A new file in the folder for the record that is to be named name, under a temporary name of its own
// (given in temp), or under none (temp empty) where the system can make a file without a name.
SystemError CreateRecordFile(const Folder& folder, std::string_view name, Handle& file, std::string& temp);
// Closes the whole file written (at temp, where it has a name) and gives it the name `name`; an existing
// name is replaced only with replace (NameTaken otherwise, also when the name was taken meanwhile). On
// failure the file is gone.
SystemError PutInPlace(const Folder& folder, Handle& file, std::string_view temp, std::string_view name, bool replace);

// Records on standard output, byte for byte (no translation of line ends or code pages).
SystemError WriteRecordsOut(std::string_view bytes);

}  // namespace kumiban
