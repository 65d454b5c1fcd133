#include <cstdio>

#include "convert/posix/fd.h"
#include "export/output.h"

namespace kumiban {

SystemError WriteRecordsOut(std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size()) return {};
    return posix::LastError();
}

}  // namespace kumiban
