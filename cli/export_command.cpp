#include "cli/export_command.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>

#include "cli/console.h"
#include "export/csa_writer.h"
#include "export/game.h"
#include "export/ki2_writer.h"
#include "export/kif_writer.h"
#include "export/names.h"
#include "export/output.h"
#include "export/pair_reader.h"
#include "export/record_queue.h"
#include "export/usi_writer.h"

namespace kumiban::cli {

const std::string_view kExportHelp = R"(Usage: kumiban-cli export --to FORMAT [OPTION]... GAMELIST OUTDIR

Writes the games of GAMELIST and its move file as records, one file a game in
the folder OUTDIR (which must exist), or all of them on standard output when
OUTDIR is -. Each game is replayed; one with a move that cannot be played is
written up to the move before, with a comment and a message.
    kumiban-cli export --to kif games.mix out    # out/000001.kif, ...

Options:
  --to FORMAT            kif; ki2 (convert reads it back into the same games);
                         csa; usi (one file named after GAMELIST, games.usi,
                         a line a game)
  --encoding sjis|utf8   the records' encoding (by default sjis); with utf8
                         the files end in .kifu, .ki2u
  --name PATTERN         name the files by PATTERN: text and the fields {n}
                         (the game's number, 000001), {first}, {second},
                         {date}; the extension is added (by default {n}; not
                         for usi)
  --force                replace a regular file or a link of the same name (by
                         default a name that exists is left, and its game not
                         written); a folder, FIFO or device, and GAMELIST and
                         its move file, are never replaced
  --games LIST           only the games of LIST, in their order: numbers and
                         ranges such as 1-10,15,20- (20 to the last), or -
                         for numbers read from standard input, one a line,
                         as kumiban-cli find prints them
  -h, --help             show this help and exit

Each file takes its name only when it is whole, so that no name ever holds
part of a record.

Exit status: 0 when every game was written whole, 1 when one was not (standard
error names them), a file cannot be created or written, or LIST names a game
that GAMELIST does not hold (nothing is written), 2 on a usage error, 128 + N
when signal N stopped the export.
)";

namespace {

enum class Format : std::uint8_t { Kif, Ki2, Csa, Usi };

struct FormatInfo {
    std::string_view name;
    std::string_view extension[2];  // Shift-JIS, UTF-8
    std::string_view separator;     // between records on standard output
};
constexpr FormatInfo kFormats[] = {
    {"kif", {".kif", ".kifu"}, "\n"},
    {"ki2", {".ki2", ".ki2u"}, "\n"},
    {"csa", {".csa", ".csa"}, "/\n"},
    {"usi", {".usi", ".usi"}, ""},
};
const FormatInfo& InfoOf(Format f) { return kFormats[static_cast<int>(f)]; }

// The games --games names: ranges of numbers from 1, sorted, apart, both ends included.
struct GameRange {
    std::int64_t first, last;
};
constexpr std::int64_t kToTheLast = INT64_MAX;

// A game number from 1, of at most 18 digits.
std::optional<std::int64_t> GameNumber(std::string_view text) {
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::int64_t n = 0;
    for (char c : text) n = n * 10 + (c - '0');
    if (n < 1) return std::nullopt;
    return n;
}

// The ranges in order, those that touch or overlap joined.
std::vector<GameRange> Joined(std::vector<GameRange> ranges) {
    std::sort(ranges.begin(), ranges.end(), [](const GameRange& a, const GameRange& b) { return a.first < b.first; });
    std::vector<GameRange> joined;
    for (const GameRange& r : ranges) {
        if (!joined.empty() && r.first <= joined.back().last + (joined.back().last < kToTheLast))
            joined.back().last = std::max(joined.back().last, r.last);
        else joined.push_back(r);
    }
    return joined;
}

// 1-10,15,20-: numbers, ranges whose first number is not above their last, and ranges to the last game.
std::optional<std::vector<GameRange>> ParseGameList(std::string_view list) {
    std::vector<GameRange> ranges;
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        const std::string_view item = list.substr(at, comma - at);
        const std::size_t dash = item.find('-');
        const std::optional<std::int64_t> first = GameNumber(item.substr(0, dash));
        std::optional<std::int64_t> last = first;
        if (dash != std::string_view::npos)
            last =
                dash + 1 == item.size() ? std::optional<std::int64_t>(kToTheLast) : GameNumber(item.substr(dash + 1));
        if (!first || !last || *first > *last) return std::nullopt;
        ranges.push_back({*first, *last});
        at = comma + 1;
    }
    return Joined(std::move(ranges));
}

// Game numbers read from standard input, one a line (spaces and a CR around a number are left out,
// empty lines too); on a line that holds no number, the usage error.
std::optional<std::vector<GameRange>> ReadGameNumbers(std::string& error) {
    std::vector<GameRange> ranges;
    std::string text;
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) text.append(buffer, n);
    std::int64_t line = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view word = std::string_view(text).substr(at, end - at);
        at = end + 1;
        ++line;
        const std::size_t start = word.find_first_not_of(" \t\r");
        if (start == std::string_view::npos) continue;
        word = word.substr(start, word.find_last_not_of(" \t\r") - start + 1);
        const std::optional<std::int64_t> n = GameNumber(word);
        if (!n) return error = Say(Phrase::NotAGameNumber, {std::to_string(line), DisplayPath(word)}), std::nullopt;
        if (!ranges.empty() && ranges.back().last + 1 == *n) ranges.back().last = *n;
        else ranges.push_back({*n, *n});
    }
    return Joined(std::move(ranges));
}

struct Options {
    std::optional<Format> format;
    Encoding encoding = Encoding::Sjis;
    std::optional<std::string_view> pattern;
    bool force = false;
    std::optional<std::string_view> games;  // --games LIST
    std::vector<GameRange> ranges;          // LIST's games, when it is not "-"
    std::vector<std::string_view> paths;
    std::string error;
};

Options ParseOptions(const Args& args) {
    Options o;
    ArgumentWalk walk(args);
    // The option's value; without one, the error says so.
    const auto value = [&](std::string_view a, std::string_view option) {
        const std::optional<std::string_view> v = walk.Value(a, option);
        if (!v) o.error = Say(Phrase::ValueNeeded, {option});
        return v;
    };
    while (o.error.empty()) {
        const std::optional<std::string_view> a = walk.NextOption(o.paths);
        if (!a) break;
        if (ArgumentWalk::Is(*a, "--to")) {
            const auto v = value(*a, "--to");
            if (!v) break;
            for (std::size_t f = 0; f < std::size(kFormats); ++f)
                if (*v == kFormats[f].name) o.format = static_cast<Format>(f);
            if (!o.format) o.error = Say(Phrase::NotAFormat, {DisplayPath(*v)});
        } else if (ArgumentWalk::Is(*a, "--encoding")) {
            const auto v = value(*a, "--encoding");
            if (!v) break;
            if (*v == "sjis") o.encoding = Encoding::Sjis;
            else if (*v == "utf8") o.encoding = Encoding::Utf8;
            else o.error = Say(Phrase::NotAnEncoding, {DisplayPath(*v)});
        } else if (ArgumentWalk::Is(*a, "--name")) {
            if (const auto v = value(*a, "--name")) o.pattern = *v;
        } else if (ArgumentWalk::Is(*a, "--games")) {
            if (!(o.games = value(*a, "--games")) || *o.games == "-") continue;
            if (std::optional<std::vector<GameRange>> list = ParseGameList(*o.games)) o.ranges = std::move(*list);
            else o.error = Say(Phrase::NotAGameList, {DisplayPath(*o.games)});
        } else if (*a == "--force") {
            o.force = true;
        } else {
            o.error = Say(Phrase::UnknownOption, {DisplayPath(*a)});
        }
    }
    return o;
}

// The one file of a USI export: the game list's name (behind the folder, as the system separates
// folders) with .usi in place of its extension.
std::string UsiFileName(std::string_view listPath) {
    std::string_view name = listPath.substr(GetDirectoryPrefix(listPath).size());
    if (const std::size_t dot = name.find_last_of('.'); dot != std::string_view::npos && dot > 0)
        name = name.substr(0, dot);
    std::string file(name.empty() ? "games" : name);
    return file + ".usi";
}

class ExportRun {
public:
    ExportRun(const Options& o, const NamePattern& pattern, std::vector<GameRange> games)
        : o_(o), pattern_(pattern), format_(*o.format), games_(std::move(games)) {}

    int Run(const std::string& listPath, std::string_view outDir) {
        std::string error;
        if (!pair_.Open(listPath, error)) return Complain("export: " + error), 1;
        if (!SelectGames(listPath)) return 1;
        // From here on a signal stops the export between files: none is left unfinished.
        StopOnInterrupt interrupts(control_);
        toStdout_ = outDir == "-";
        if (!toStdout_) {
            outDir_ = std::string(outDir);
            if (const SystemError e = folder_.Open(outDir_))
                return Complain("export: cannot open the folder " + DisplayPath(outDir_) + ": " + DescribeError(e)), 1;
            folder_.Keep(listPath);
            folder_.Keep(pair_.MovePath());
            folder_.StopOn(control_.cancel);
            usiName_ = UsiFileName(listPath);
            if (format_ == Format::Usi && !CreateUsiFile()) return StopOnInterrupt::Interrupted() ? Stop() : 1;
        }
        if (!toStdout_ && format_ != Format::Usi) {
            queue_.emplace(
                folder_, o_.force, kMakers,
                [this](RecordQueue::Record& r) {
                    r.whole = MakeRecord(r.number, r.entry, r.block, r.text, r.messages);
                    // Written here, on one of the threads that make records, where it can be: the
                    // writer then only gives it its name. Whatever fails is left to the writer.
                    if (!folder_.Create(r.name, o_.force, r.file) && r.file.Write(r.text)) r.file.Discard();
                },
                [this](const RecordQueue::Record& r) { Written(r); });
        }
        bool done = true;
        for (const GameRange& r : games_)
            for (std::int64_t n = r.first - 1; n < r.last && done && !failed_ && !control_.cancel; ++n)
                done = ExportGameAt(n);
        if (queue_) queue_->Finish();
        if (StopOnInterrupt::Interrupted()) return Stop();
        return Finish(done && !failed_);
    }

private:
    // The games to export, within the count: every game without --games; a number beyond the count
    // stops the export before anything is written.
    bool SelectGames(const std::string& listPath) {
        const std::int64_t count = pair_.Count();
        if (!o_.games) games_ = {{1, count}};
        for (GameRange& r : games_) {
            if (r.last == kToTheLast) r.last = count;
            else if (r.last > count)
                return Complain("export: game " + std::to_string(std::max(r.first, count + 1)) + " is not in " +
                                DisplayPath(listPath) + ", which holds " + std::to_string(count) +
                                (count == 1 ? " game" : " games")),
                       false;
            selected_ += std::max<std::int64_t>(0, r.last - r.first + 1);
        }
        return true;
    }

    bool ExportGameAt(std::int64_t n) {
        GameEntryBytes entry;
        MoveBlock block;
        std::string error;
        if (!pair_.Read(n, entry, block, error)) return Complain("export: " + error), false;
        if (!queue_) {
            text_.clear();
            if (toStdout_ && written_ > 0) text_ += InfoOf(format_).separator;
            std::string messages;
            if (!MakeRecord(n + 1, entry, block, text_, messages)) notWhole_.Add(n + 1);
            Print(messages, true);
            return Put();
        }
        const std::string name = pattern_.NameOf(n + 1, pair_.Count(), ReadGameEntry(entry)) +
                                 std::string(InfoOf(format_).extension[o_.encoding == Encoding::Sjis ? 0 : 1]);
        RecordQueue::Record& record = queue_->Next();
        record.number = n + 1;
        record.name = name;
        record.skip = !pattern_.Numbered() && !given_.insert(name).second;
        record.entry = entry;
        record.block = block;
        queue_->Put();
        return true;
    }

    // The record of game `number` appended to out, and the messages about it to messages; whether the
    // game is in it whole. Called on the writers' threads too: it changes nothing of the run.
    bool MakeRecord(std::int64_t number, const GameEntryBytes& entry, const MoveBlock& block, std::string& out,
                    std::string& messages) const {
        ExportGame game;
        game.number = number;
        game.entry = ReadGameEntry(entry);
        NameText first = NameIn(game.entry.firstName, o_.encoding), second = NameIn(game.entry.secondName, o_.encoding);
        if (format_ != Format::Usi) {
            if (first.replaced) messages += NameWarning(number, "first");
            if (second.replaced) messages += NameWarning(number, "second");
        }
        game.first = std::move(first.text);
        game.second = std::move(second.text);
        ReplayedGame replay;
        ReplayGame(block, replay);
        game.replay = &replay;
        switch (format_) {
            case Format::Kif: WriteKif(game, o_.encoding, out); break;
            case Format::Ki2: WriteKi2(game, o_.encoding, out); break;
            case Format::Csa: WriteCsa(game, o_.encoding, out); break;
            case Format::Usi: WriteUsi(game, out); break;
        }
        if (game.Whole()) return true;
        messages += "kumiban-cli: export: game " + std::to_string(number) + ": " + UnplayableNote(game) + "\n";
        return false;
    }

    // The record goes to standard output or into the one USI file.
    bool Put() {
        if (toStdout_) {
            if (const SystemError e = WriteRecordsOut(text_)) {
                if (!control_.cancel) Complain("export: " + Say(Phrase::CannotWriteStdout, {DescribeError(e)}));
                return false;
            }
            return ++written_, true;
        }
        if (const SystemError e = usiFile_.Write(text_)) {
            usiFile_.Discard();
            return Complain("export: cannot write " + Shown(usiName_) + ": " + DescribeError(e)), false;
        }
        return ++written_, true;
    }

    // Why a file is not put at its name, where the export goes on without it; empty for a failure that
    // stops the export.
    std::string NotPut(const std::string& name, SystemError e) const {
        if (NameExists(e)) return Say(Phrase::ExportNameExists, {Shown(name)});
        if (NotRegular(e)) return Say(Phrase::ExportNameNotRegular, {Shown(name)});
        if (IsInputFile(e)) return Say(Phrase::ExportNameIsInput, {Shown(name), DisplayPath(folder_.InputAt(name))});
        return {};
    }

    // What became of a record of its own file, in the order of the games.
    void Written(const RecordQueue::Record& r) {
        const std::string number = std::to_string(r.number);
        if (r.skip) {
            Complain("export: game " + number + ": " + Shown(r.name) +
                     " was written for an earlier game of this export; add {n} to --name to tell them apart");
            return notWritten_.Add(r.number);
        }
        if (Stopped(r.error)) return;
        Print(r.messages, true);
        if (!r.error) {
            ++written_;
            if (!r.whole) notWhole_.Add(r.number);
            return;
        }
        if (const std::string why = NotPut(r.name, r.error); !why.empty()) {
            Complain("export: game " + number + ": " + why);
            return notWritten_.Add(r.number);
        }
        Complain("export: cannot " + std::string(r.created ? "write " : "create ") + Shown(r.name) + ": " +
                 DescribeError(r.error));
        failed_ = true;
    }

    // The one file of a USI export, refused before anything is written where its name is taken.
    bool CreateUsiFile() {
        SystemError e = folder_.Look(usiName_, o_.force);
        if (!e) e = folder_.Create(usiName_, o_.force, usiFile_);
        if (!e) return true;
        if (Stopped(e)) return false;  // a signal came first: the export says it stopped
        const std::string why = NotPut(usiName_, e);
        Complain("export: " + (why.empty() ? "cannot create " + Shown(usiName_) + ": " + DescribeError(e) : why));
        return false;
    }

    // After a signal: no file is left unfinished; the games whose files are in place are counted.
    int Stop() {
        usiFile_.Discard();
        const std::int64_t written = format_ == Format::Usi && !toStdout_ ? 0 : written_;
        Complain("export: " + Say(Phrase::ExportStopped, {std::to_string(written), std::to_string(selected_)}));
        return StopOnInterrupt::Interrupted();
    }

    std::string Shown(const std::string& name) const { return DisplayPath(outDir_ + "/" + name); }

    std::string NameWarning(std::int64_t number, std::string_view player) const {
        return "kumiban-cli: export: game " + std::to_string(number) + ": the " + std::string(player) +
               " player's name holds bytes that are not Shift-JIS text; they are written as " +
               (o_.encoding == Encoding::Utf8 ? "U+FFFD\n" : "?\n");
    }

    // Games named at the end: the first few by number, and how many there were.
    struct Games {
        static constexpr std::size_t kNamed = 20;
        std::vector<std::int64_t> named;
        std::int64_t count = 0;
        void Add(std::int64_t number) {
            if (named.size() < kNamed) named.push_back(number);
            ++count;
        }
        // "{count} of {total} games were ...: 3, 7, ..." in the user's language.
        void Tell(Phrase phrase, std::int64_t total) {
            if (count == 0) return;
            std::sort(named.begin(), named.end());
            std::string list;
            for (std::int64_t n : named) list += (list.empty() ? "" : ", ") + std::to_string(n);
            if (count > static_cast<std::int64_t>(named.size())) list += ", ...";
            Complain("export: " + cli::Say(phrase, {std::to_string(count), std::to_string(total), list}));
        }
    };

    int Finish(bool done) {
        if (done && format_ == Format::Usi && !toStdout_) {
            if (const SystemError e = usiFile_.Close(true); Stopped(e)) {
                return Stop();
            } else if (e) {
                const std::string why = NotPut(usiName_, e);
                Complain("export: " +
                         (why.empty() ? "cannot write " + Shown(usiName_) + ": " + DescribeError(e) : why));
                done = false;
            }
        }
        notWritten_.Tell(Phrase::ExportNotWritten, selected_);
        notWhole_.Tell(Phrase::ExportNotWhole, selected_);
        return done && notWritten_.count == 0 && notWhole_.count == 0 ? 0 : 1;
    }

    // Threads that make records; one more writes them.
    static constexpr int kMakers = 3;
    const Options& o_;
    const NamePattern& pattern_;
    Format format_;
    PairReader pair_;
    ExportFolder folder_;
    ExportFile usiFile_;
    std::optional<RecordQueue> queue_;
    std::string outDir_, usiName_;
    bool toStdout_ = false, failed_ = false;
    std::vector<GameRange> games_;
    std::int64_t selected_ = 0;
    std::string text_;
    std::set<std::string> given_;  // names given so far, kept only when the pattern has no {n}
    Games notWritten_, notWhole_;
    std::int64_t written_ = 0;  // games in files in place, or on standard output
    RunControl control_;        // asked to stop by a signal
};

}  // namespace

int Export(const Args& args) {
    const Options o = ParseOptions(args);
    if (!o.error.empty()) return UsageError("export", "export: " + o.error);
    if (!o.format) return UsageError("export", Say(Phrase::ExportNeedsFormat));
    if (o.paths.size() != 2) return UsageError("export", Say(Phrase::ExportTakesPaths));
    if (o.pattern && *o.format == Format::Usi) return UsageError("export", "export: " + Say(Phrase::NameNotForUsi));
    std::string error;
    const std::optional<NamePattern> pattern = NamePattern::Parse(o.pattern.value_or(kDefaultNamePattern), error);
    if (!pattern) return UsageError("export", "export: " + error);
    std::vector<GameRange> games = o.ranges;
    if (o.games == "-") {
        std::string problem;
        std::optional<std::vector<GameRange>> list = ReadGameNumbers(problem);
        if (!list) return UsageError("export", "export: " + problem);
        games = std::move(*list);
    }
    ExportRun run(o, *pattern, std::move(games));
    return run.Run(std::string(o.paths[0]), o.paths[1]);
}

}  // namespace kumiban::cli
