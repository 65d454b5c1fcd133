// The export's files on Windows: a record is created under its temporary name marked to go when its
// handle closes (so that an export that dies leaves none), and renamed through that handle, which
// refuses an existing name in the same step unless it is to be replaced.
#include "export/output.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "convert/win32/handle.h"
#include "convert/win32/text.h"

namespace kumiban {

SystemError NameTakenError() { return {ERROR_FILE_EXISTS}; }

NameKind KindAt(const Folder& folder, std::string_view name) {
    const DWORD attributes = GetFileAttributesW((folder.native().open + win32::WideFromUtf8(name)).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return NameKind::None;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return NameKind::Link;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return NameKind::Other;
    return NameKind::Regular;
}

SystemError CreateRecordFile(const Folder& folder, std::string_view name, Handle& file, std::string& temp) {
    SystemError error;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = SideName(name, Beside::New);
        if (KindOf(error = CreateTemporary(folder, temp, Handle(), file)) != ErrorKind::NameTaken) break;
    }
    if (error) temp.clear();
    return error;
}

SystemError PutInPlace(const Folder& folder, Handle& file, std::string_view temp, std::string_view name, bool replace) {
    SystemError error = KeepOnClose(file, true);
    if (!error) error = Rename(folder, file, temp, name, replace);
    if (error) KeepOnClose(file, false);
    const SystemError closed = file.Close();
    return error ? error : closed;
}

SystemError WriteRecordsOut(std::string_view bytes) {
    static const int binary = _setmode(_fileno(stdout), _O_BINARY);  // no CR put before each LF
    (void)binary;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size()) return {};
    return win32::LastError();
}

}  // namespace kumiban
