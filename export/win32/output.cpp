#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "convert/win32/handle.h"
#include "export/output.h"

namespace kumiban {

SystemError WriteRecordsOut(std::string_view bytes) {
    static const int binary = _setmode(_fileno(stdout), _O_BINARY);  // no CR put before each LF
    (void)binary;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size()) return {};
    return win32::LastError();
}

}  // namespace kumiban
