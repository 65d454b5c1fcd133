#pragma once
// A whole batch run over files cut from arbitrary bytes: the input is split at every "|||" into the files
// of a scratch folder, named after their first bytes, and the run's two output files must be exactly
// what reading the same bytes one after another, in listing order, into one game state gives; so must
// a run that fills a report, and a lenient run what the lenient reader gives, with a report that names
// every file and game; each of them on one thread and on several, with the same report. Returns what
// went wrong, or an empty text.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "convert/batch_run.h"
#include "convert/game_files.h"
#include "convert/ki2_reader.h"
#include "convert/lenient_reader.h"
#include "convert/name_rules.h"
#include "convert/report_json.h"

namespace kumiban::fuzz {

inline constexpr std::string_view kFileBreak = "|||";
inline constexpr std::size_t kMaxBatchFiles = 300;

inline std::vector<std::string_view> SplitFiles(std::string_view bytes) {
    std::vector<std::string_view> files;
    for (std::size_t at = 0; files.size() < kMaxBatchFiles;) {
        const std::size_t end = bytes.find(kFileBreak, at);
        files.push_back(bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) break;
        at = end + kFileBreak.size();
    }
    return files;
}

// A scratch folder for the whole process, in memory where the system has such a place.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        std::string templ =
            (std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp") + std::string("/kumiban-batch-XXXXXX");
        if (::mkdtemp(templ.data())) path = templ;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

inline const std::string& BatchFolder() {
    static const ScratchFolder folder;
    return folder.path;
}

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A file's name: its first bytes ('/' and NUL made '_'), so that names share prefixes, differ in case
// and hold bytes that are no UTF-8, then its number and ".ki2".
inline std::string FileName(std::string_view file, std::size_t index) {
    std::string name(file.substr(0, 12));
    for (char& c : name)
        if (c == '/' || c == '\0') c = '_';
    return name + "#" + std::to_string(index) + ".ki2";
}

inline std::string CheckBatch(std::string_view bytes) {
    const std::string& folder = BatchFolder();
    if (folder.empty()) return "no scratch folder";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove(entry.path());
    const std::vector<std::string_view> files = SplitFiles(bytes);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < files.size(); ++i) {
        names.push_back(FileName(files[i], i));
        std::ofstream(folder + "/" + names[i], std::ios::binary)
            .write(files[i].data(), static_cast<std::streamsize>(files[i].size()));
    }
    std::vector<std::size_t> order(files.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return ListedBefore(names[a], names[b]); });

    struct Expected final : GameSink {
        GameState& state;
        std::string list = std::string(kListHeaderSize, '\0'), moves;
        uint32_t count = 0;
        explicit Expected(GameState& s) : state(s) {}
        void Take(const GameEnd& game) override {
            if (game.write) Add();
        }
        void Add() {
            const GameEntryBytes entry = MakeGameEntry(state.header);
            list.append(reinterpret_cast<const char*>(entry.data()), entry.size());
            moves.append(reinterpret_cast<const char*>(state.moveBlock.data()), state.moveBlock.size());
            ++count;
            for (int i = 0; i < 4; ++i) list[i] = static_cast<char>(count >> (8 * i));
        }
    };
    std::string reports[2];  // of one thread and of several, strict and lenient
    for (int pass = 0; pass < 5; ++pass) {
        const bool lenient = pass >= 3;
        const int threads = pass % 2 ? 1 : 3;
        const std::string what = std::string(pass == 0 ? "run"
                                             : lenient ? "lenient run"
                                                       : "run with a report") +
                                 " on " + std::to_string(threads) + (threads > 1 ? " threads" : " thread");
        GameState run, expectedState;
        Expected expected(expectedState);
        RunReport report;
        const RunOutcome outcome = RunBatchConversionWith(
            folder + "/*.ki2", folder + "/out.mix", run,
            {.lenient = lenient, .reportFiles = ReportFiles::Every, .threads = threads}, pass ? &report : nullptr);
        if (outcome.status != RunStatus::Converted) return "the " + what + " ends in " + outcome.message;
        for (std::size_t i : order) {
            if (lenient) {
                LenientReader reader(expectedState, {.games = &expected});
                reader.Feed(files[i]);
                reader.Finish();
            } else if (ReadKi2Bytes(files[i], expectedState) != ReaderState::BeforeFirst) {
                expected.Add();
            }
        }
        if (outcome.count != static_cast<int>(expected.count))
            return "the " + what + " counts " + std::to_string(outcome.count) + " games of " +
                   std::to_string(expected.count);
        if (Slurp(folder + "/out.mix") != expected.list)
            return "the " + what + "'s game list file differs from the files read one by one";
        if (Slurp(folder + "/out.mKF") != expected.moves)
            return "the " + what + "'s move file differs from the files read one by one";
        if (!pass) continue;
        if (report.files.size() != files.size() || report.filesMatched != static_cast<int>(files.size()))
            return "the report of the " + what + " names " + std::to_string(report.files.size()) + " of " +
                   std::to_string(files.size()) + " files";
        int number = 0;
        for (std::size_t k = 0; k < order.size(); ++k) {
            if (report.files[k].name != names[order[k]])
                return "the report's file " + std::to_string(k) + " is not the listed one";
            for (const GameReport& game : report.files[k].games)
                if (game.number && game.number != ++number)
                    return "the report numbers game " + std::to_string(number) + " " + std::to_string(game.number);
        }
        if (number != outcome.count) return "the report numbers " + std::to_string(number) + " games";
        std::string& other = reports[lenient];
        const std::string lines = ReportJsonLines(report);
        if (other.empty()) other = lines;
        else if (lines != other)
            return "the report of the " + what + " differs from the same run's on another number of threads";
    }
    return {};
}

}  // namespace kumiban::fuzz
