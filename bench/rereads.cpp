// How often a run on several threads reads a file a second time, in listing order, from the carried game
// state: a file whose reading apart took a field of the move result from the files before it (a 同 or an
// unresolved move before any move of its own). Each file the pattern names (listed as the run lists them)
// is read whole and read apart exactly as a reading thread does it (FileResult::ReadApart), which depends
// on the file's bytes alone. Prints the files, those read apart, those read again from the carried state,
// those larger than a file read whole apart (read by the run itself, a piece at a time) and those not read.
//   kumiban-rereads [--lenient] PATTERN
#include <cstdio>
#include <string>
#include <string_view>

#include "convert/file_result.h"
#include "convert/run_files.h"

int main(int argc, char** argv) {
    const bool lenient = argc == 3 && std::string_view(argv[1]) == "--lenient";
    if (argc != 2 && !lenient) {
        std::fputs("usage: kumiban-rereads [--lenient] PATTERN\n", stderr);
        return 2;
    }
    const std::string_view pattern = argv[argc - 1];
    const std::string prefix = kumiban::GetDirectoryPrefix(pattern);
    kumiban::NameList names(kumiban::ListingOrder());
    kumiban::InputFolder folder;
    if (folder.List(prefix, pattern.substr(prefix.size()), {}, names).error) return 1;

    const kumiban::OutputTargets targets;
    const kumiban::FileReading reading{.lenient = lenient, .noting = true};
    kumiban::GameState own;
    kumiban::FileBytes bytes;
    kumiban::FileResult result;
    unsigned long files = 0, apart = 0, again = 0, large = 0, unread = 0;
    kumiban::NameList::Cursor cursor(names);
    std::string_view name;
    kumiban::EntryKind kind;
    while (cursor.Next(name, kind)) {
        ++files;
        kumiban::InputFile file;
        if (file.Open(folder, name, kind, targets) != kumiban::InputProblem::None) {
            ++unread;
            continue;
        }
        if (file.Size() > kumiban::kWholeFile) {
            ++large;
            continue;
        }
        bytes.Load(file);
        result.ReadApart(bytes, own, reading);
        ++(result.kind() == kumiban::FileResult::Kind::Bytes ? again : apart);
    }
    std::printf("files=%lu apart=%lu again=%lu larger=%lu unread=%lu\n", files, apart, again, large, unread);
    return 0;
}
