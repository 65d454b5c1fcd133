#pragma once
// Where exported records are written: new files in a folder, never put over an existing file unless
// asked to (and then only over a regular file), on the platform's calls (convert/platform.h).
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/platform.h"

namespace kumiban {

class ExportFile {
public:
    SystemError Write(std::string_view bytes);
    SystemError Close();
    // Closes the file and removes it from its folder: a record that could not be written whole.
    void Discard();

private:
    friend class ExportFolder;
    Handle file_;
    const Folder* folder_ = nullptr;
    std::string name_;  // in its folder, as the platform's calls take names
};

class ExportFolder {
public:
    // The folder must exist.
    SystemError Open(const std::string& path);
    // Creates the file name in the folder. Without replace, a name that exists in any form (a file, a
    // folder, a link) is left as it is and gives an error for which NameExists holds; with replace, an
    // existing regular file (not a link to one) is emptied and written anew.
    SystemError Create(const std::string& name, bool replace, ExportFile& file) const;

private:
    Folder folder_;
};

// Whether Create failed because the name exists.
bool NameExists(SystemError error);

// Records on standard output, byte for byte (no translation of line ends or code pages).
SystemError WriteRecordsOut(std::string_view bytes);

}  // namespace kumiban
