// The floor of a conversion run: enumerates the files a pattern names exactly as the batch run does and
// only opens, reads whole and closes each of them, in the same order. Prints the file and byte counts;
// with --print it reads nothing and prints the paths instead, each ended by a NUL (for xargs -0).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "convert/run_files.h"

int main(int argc, char** argv) {
    const bool print = argc == 3 && std::string_view(argv[1]) == "--print";
    if (argc != 2 && !print) {
        std::fputs("usage: kumiban-floor [--print] PATTERN\n", stderr);
        return 2;
    }
    const std::string_view pattern = argv[argc - 1];
    const std::string prefix = kumiban::GetDirectoryPrefix(pattern);
    kumiban::NameList names(kumiban::ListingOrder());
    kumiban::InputFolder folder;
    if (folder.List(prefix, pattern.substr(prefix.size()), {}, names).error) return 1;

    std::string path = prefix;
    static char buffer[1 << 16];
    unsigned long files = 0, bytes = 0;
    kumiban::NameList::Cursor cursor(names);
    std::string_view name;
    kumiban::EntryKind kind;
    while (cursor.Next(name, kind)) {
        path.resize(prefix.size());
        path += name;
        if (print) {
            std::fwrite(path.c_str(), 1, path.size() + 1, stdout);
            continue;
        }
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes += static_cast<unsigned long>(n);
        ::close(fd);
        ++files;
    }
    if (!print) std::printf("%lu files, %lu bytes\n", files, bytes);
    return 0;
}
