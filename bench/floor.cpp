// The floor of a conversion run: lists the files a pattern names exactly as the batch run does (the same
// InputFolder::List into a NameList, the same order), then opens each one relative to the listed folder,
// reads it whole (until read gives 0) and closes it; nothing more a file. With --threads N, N threads
// (N > 1) take the names from a shared counter over the list, expanded into one array first; with
// --own-tables as well, each thread first takes a table of open files of its own, as the run's threads
// do (convert/threads.h). Prints the file and byte counts; with --print it reads nothing and prints the
// paths instead, each ended by a NUL (for xargs -0).
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "convert/run_files.h"
#include "convert/threads.h"

namespace {

constexpr std::size_t kBuffer = 1 << 16;

struct Counts {
    unsigned long files = 0, bytes = 0;
};

void ReadWhole(int folder, const char* name, char* buffer, Counts& counts) {
    const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    for (ssize_t n; (n = ::read(fd, buffer, kBuffer)) > 0;) counts.bytes += static_cast<unsigned long>(n);
    ::close(fd);
    ++counts.files;
}

}  // namespace

int main(int argc, char** argv) {
    bool print = false, ownTables = false;
    int threads = 1, at = 1;
    for (; at < argc - 1; ++at) {
        const std::string_view a = argv[at];
        if (a == "--print") print = true;
        else if (a == "--own-tables") ownTables = true;
        else if (a == "--threads" && at + 1 < argc - 1) threads = std::atoi(argv[++at]);
        else break;
    }
    if (at != argc - 1 || threads < 1) {
        std::fputs("usage: kumiban-floor [--print] [--threads N [--own-tables]] PATTERN\n", stderr);
        return 2;
    }
    const std::string_view pattern = argv[at];
    const std::string prefix = kumiban::GetDirectoryPrefix(pattern);
    kumiban::NameList names(kumiban::ListingOrder());
    kumiban::InputFolder folder;
    if (folder.List(prefix, pattern.substr(prefix.size()), {}, names).error) return 1;
    const int dir = static_cast<int>(folder.Get().Get().Get());

    kumiban::NameList::Cursor cursor(names);
    std::string_view name;
    kumiban::EntryKind kind;
    Counts total;
    if (print) {
        std::string path;
        while (cursor.Next(name, kind)) {
            path.assign(prefix).append(name);
            std::fwrite(path.c_str(), 1, path.size() + 1, stdout);
        }
        return 0;
    }
    if (threads == 1) {
        const auto buffer = std::make_unique<char[]>(kBuffer);
        std::string text;
        while (cursor.Next(name, kind)) ReadWhole(dir, text.assign(name).c_str(), buffer.get(), total);
    } else {
        std::string arena;
        std::vector<std::size_t> starts;
        while (cursor.Next(name, kind)) {
            starts.push_back(arena.size());
            arena.append(name).push_back('\0');
        }
        std::atomic<std::size_t> next{0};
        std::vector<Counts> counts(threads);
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                if (ownTables) kumiban::TakeOwnFileTable(folder.Get());
                const auto buffer = std::make_unique<char[]>(kBuffer);
                for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < starts.size();)
                    ReadWhole(dir, arena.data() + starts[i], buffer.get(), counts[t]);
            });
        for (std::thread& thread : pool) thread.join();
        for (const Counts& c : counts) total.files += c.files, total.bytes += c.bytes;
    }
    std::printf("%lu files, %lu bytes\n", total.files, total.bytes);
    return 0;
}
