#include "cli/find_command.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "cli/console.h"
#include "convert/encoding.h"
#include "convert/platform.h"
#include "export/find.h"

namespace kumiban::cli {

const std::string_view kFindHelp = R"(Usage: kumiban-cli find [CONDITION]... [OPTION]... GAMELIST

Prints the games of GAMELIST and its move file that meet every condition
given, in order, one line a game as dump begins a game; with --position the
line ends in the first ply at which the game stands on it (0 for the start):
    #7 date=2020-01-05 result=first-won moves=98 first="A" second="B" ply=3
Each game is replayed as dump replays it: a move that cannot be played ends
its replay, and the plies before it still count. A name is compared with
TEXT character by character, as the Shift-JIS text it is stored as.
    kumiban-cli find --player 羽生 --from 2020-01-01 --to 2020-12-31 games.mix

Conditions:
  --player TEXT      either player's name holds TEXT
  --first TEXT       the first player's name holds TEXT
  --second TEXT      the second player's name holds TEXT
  --from YYYY-MM-DD  played on that day or later
  --to YYYY-MM-DD    played on that day or earlier
  --result R         first (the first player won), second, or none
  --position SFEN    the board, the pieces in hand and the side to move are so
                     at some ply (the word sfen before it and the move number
                     behind it may be left out)
  --moves USI...     the game begins with these moves (7g7f 3c3d 2g2f), in
                     one word or in several

Options:
  --numbers          print only the numbers of the games, one a line
  -h, --help         show this help and exit

Exit status: 0 when a game was found, 1 when none was, 2 on a usage error or
when the files cannot be read or do not fit together.
)";

namespace {

struct Options {
    GameQuery query;
    bool numbers = false;
    std::vector<std::string_view> paths;
    std::string error;
};

// A condition's text as the names are stored: Shift-JIS, whole characters.
std::optional<std::string> ShiftJisText(std::string_view utf8) {
    ShiftJisConverter converter(TextEncoding::Utf8);
    std::string out;
    converter.Convert(utf8, out);
    converter.Finish(out);
    if (converter.Unmapped() > 0) return std::nullopt;
    return out;
}

// The moves of --moves' words: USI moves split at spaces and commas; false on a word that is none.
bool AddMoves(std::string_view words, std::vector<MoveCode>& moves, std::string& error) {
    for (std::size_t at = 0; at < words.size();) {
        const std::size_t start = words.find_first_not_of(" ,\t", at);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(words.find_first_of(" ,\t", start), words.size());
        const std::string_view word = words.substr(start, end - start);
        const std::optional<MoveCode> code = ParseUsiMove(word);
        if (!code) return error = Say(Phrase::NotAUsiMove, {DisplayPath(word)}), false;
        moves.push_back(*code);
        at = end;
    }
    return true;
}

bool IsUsiMove(std::string_view word) { return ParseUsiMove(word).has_value(); }

Options ParseOptions(const Args& args) {
    Options o;
    GameQuery& q = o.query;
    ArgumentWalk walk(args);
    std::vector<std::string_view> given;
    const auto value = [&](std::string_view a, std::string_view option) {
        std::optional<std::string_view> v = walk.Value(a, option);
        if (!v) o.error = Say(option == "--moves" ? Phrase::MovesNeeded : Phrase::ValueNeeded, {option});
        else if (std::find(given.begin(), given.end(), option) != given.end())
            o.error = Say(Phrase::OptionTwice, {option}), v.reset();
        else given.push_back(option);
        return v;
    };
    const auto text = [&](std::string_view option, std::string_view v, std::string& into) {
        const std::string utf8 = ArgumentAsUtf8(v);
        if (const std::optional<std::string> sjis = ShiftJisText(utf8)) into = *sjis;
        else o.error = Say(Phrase::NoShiftJisText, {option, DisplayPath(utf8)});
    };
    const auto date = [&](std::string_view v, std::optional<GameDate>& into) {
        if (const std::optional<Date> d = ParseDate(v)) into = GameDate{d->year, d->month, d->day};
        else o.error = Say(Phrase::NotADate, {DisplayPath(v)});
    };
    while (o.error.empty()) {
        const std::optional<std::string_view> a = walk.NextOption(o.paths);
        if (!a) break;
        std::optional<std::string_view> v;
        if (*a == "--numbers") {
            o.numbers = true;
        } else if (ArgumentWalk::Is(*a, "--player")) {
            if ((v = value(*a, "--player"))) text("--player", *v, q.player);
        } else if (ArgumentWalk::Is(*a, "--first")) {
            if ((v = value(*a, "--first"))) text("--first", *v, q.first);
        } else if (ArgumentWalk::Is(*a, "--second")) {
            if ((v = value(*a, "--second"))) text("--second", *v, q.second);
        } else if (ArgumentWalk::Is(*a, "--from")) {
            if ((v = value(*a, "--from"))) date(*v, q.from);
        } else if (ArgumentWalk::Is(*a, "--to")) {
            if ((v = value(*a, "--to"))) date(*v, q.to);
        } else if (ArgumentWalk::Is(*a, "--result")) {
            if (!(v = value(*a, "--result"))) break;
            if (*v == "first") q.result = GameResult::FirstWon;
            else if (*v == "second") q.result = GameResult::SecondWon;
            else if (*v == "none") q.result = GameResult::None;
            else o.error = Say(Phrase::NotAResult, {DisplayPath(*v)});
        } else if (ArgumentWalk::Is(*a, "--position")) {
            if (!(v = value(*a, "--position"))) break;
            std::string problem;
            q.position = ParseSfen(*v, problem);
            if (!q.position) o.error = Say(Phrase::NotAPosition, {DisplayPath(*v), problem});
        } else if (ArgumentWalk::Is(*a, "--moves")) {
            if (!(v = value(*a, "--moves")) || !AddMoves(*v, q.moves, o.error)) break;
            while (const std::optional<std::string_view> more = walk.NextWordIf(IsUsiMove))
                AddMoves(*more, q.moves, o.error);
            if (q.moves.empty()) o.error = Say(Phrase::MovesNeeded);
        } else {
            o.error = Say(Phrase::UnknownOption, {DisplayPath(*a)});
        }
    }
    if (o.error.empty() && q.from && q.to && *q.from > *q.to) {
        const auto shown = [](const GameDate& d) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%04d-%02d-%02d", d.year, d.month, d.day);
            return std::string(digits);
        };
        o.error = Say(Phrase::FromAfterTo, {shown(*q.from), shown(*q.to)});
    }
    return o;
}

}  // namespace

int Find(const Args& args) {
    const Options o = ParseOptions(args);
    if (!o.error.empty()) return UsageError("find", "find: " + o.error);
    if (o.paths.size() != 1) return UsageError("find", Say(Phrase::FindTakesOneList));

    std::string out;
    const auto flush = [&] {
        Print(out);
        out.clear();
    };
    const bool ply = o.query.position.has_value();
    const FindHooks hooks{.found =
                              [&](const FoundGame& g) {
                                  out += g.text;
                                  if (out.size() >= 1 << 16) flush();
                              },
                          .describe =
                              [&](const FoundGame& g, std::string& text) {
                                  if (o.numbers) {
                                      text += std::to_string(g.number);
                                  } else {
                                      AppendGameHeader(text, g.number, ReadGameEntry(g.entry), g.moves);
                                      if (ply) text += " ply=" + std::to_string(g.ply);
                                  }
                                  text += '\n';
                              }};
    const FindResult result = FindGamesIn(std::string(o.paths[0]), o.query, {.moveCounts = !o.numbers}, hooks);
    flush();
    if (result.stop != FindResult::Done) return Complain("find: " + result.detail), 2;
    return result.found > 0 ? 0 : 1;
}

}  // namespace kumiban::cli
