#pragma once
// Where exported records are written: new files in a folder, never put over an existing file unless
// asked to (and then only over a regular file). One implementation a platform (export/posix/output.cpp;
// a Win32 one beside it for that build).
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/platform.h"

namespace kumiban {

class ExportFile {
public:
    ExportFile() = default;
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    SystemError Write(std::string_view bytes);
    SystemError Close();
    // Closes the file and removes it from its folder: a record that could not be written whole.
    void Discard();

private:
    friend class ExportFolder;
    std::intptr_t handle_ = -1;
    std::intptr_t folder_ = -1;
    std::string name_;  // in its folder; by its whole path where files are named by path
};

class ExportFolder {
public:
    ExportFolder() = default;
    ~ExportFolder();
    ExportFolder(const ExportFolder&) = delete;
    ExportFolder& operator=(const ExportFolder&) = delete;

    // The folder must exist.
    SystemError Open(const std::string& path);
    // Creates the file name in the folder. Without replace, a name that exists in any form (a file, a
    // folder, a link) is left as it is and gives an error for which NameExists holds; with replace, an existing regular file
    // (not a link to one) is emptied and written anew.
    SystemError Create(const std::string& name, bool replace, ExportFile& file) const;

private:
    std::intptr_t handle_ = -1;
    std::string path_;  // where files are named by path (Win32): the folder's, ending in a separator
};

// Whether Create failed because the name exists.
bool NameExists(SystemError error);

// Records on standard output, byte for byte (no translation of line ends or code pages).
SystemError WriteRecordsOut(std::string_view bytes);

}  // namespace kumiban
