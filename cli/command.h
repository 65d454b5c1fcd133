#pragma once
// What the commands of kumiban-cli share: their arguments, their help, the user's language, and the two
// ways a command ends early.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/language.h"

namespace kumiban::cli {

using Args = std::vector<std::string_view>;

// A command's arguments, one option at a time. "--" ends the options; a word that does not begin with
// '-', or is "-" alone, is a path. An option's value stands behind "=" in its word, or is the next one.
class ArgumentWalk {
public:
    explicit ArgumentWalk(const Args& args) : args_(args) {}
    // The next option word, or nullopt at the end; the paths on the way are added to `paths`.
    std::optional<std::string_view> NextOption(std::vector<std::string_view>& paths);
    // Whether the option word is `name`, alone or as "name=VALUE".
    static bool Is(std::string_view word, std::string_view name) {
        return word == name || (word.starts_with(name) && word.size() > name.size() && word[name.size()] == '=');
    }
    // The value of the option word (`name` or "name=VALUE"); nullopt when it has none and no word is left.
    std::optional<std::string_view> Value(std::string_view word, std::string_view name);
    // The next word when it is no option and `wanted` takes it: the further words of an option that
    // takes several.
    template <class Wanted>
    std::optional<std::string_view> NextWordIf(Wanted&& wanted) {
        if (optionsEnd_ || next_ >= args_.size() || args_[next_] == "--" || !wanted(args_[next_])) return std::nullopt;
        return args_[next_++];
    }

private:
    const Args& args_;
    std::size_t next_ = 0;
    bool optionsEnd_ = false;
};

// A day of the calendar written YYYY-MM-DD, from year 1 to 9999.
struct Date {
    int year, month, day;
};
std::optional<Date> ParseDate(std::string_view text);

// The language of the lines kumiban-cli adds beside a run's messages, taken from the user's locale
// once (cli/language_posix.cpp, cli/language_win32.cpp); the system's own reasons follow it as well.
Language UserLanguage();

// What to say when the shell may have expanded a pattern, with an example of how to quote it on this
// system's shells.
extern const Phrase kQuoteHint;

// A phrase of the catalogue (convert/language.h) in the user's language.
inline std::string Say(Phrase phrase, std::initializer_list<std::string_view> fields = {}) {
    return kumiban::Say(UserLanguage(), phrase, fields);
}

// "kumiban-cli: MESSAGE" and a hint at COMMAND --help (at kumiban-cli --help when `command` is empty) on
// standard error; the exit status of a usage error.
int UsageError(std::string_view command, std::string_view message);

// Whether the arguments ask for help: -h or --help before "--". Each command's help is in its own file
// (kConvertHelp, ...), every line within 80 columns.
bool AsksForHelp(const Args& args);

// "kumiban-cli: MESSAGE" on standard error.
void Complain(std::string_view message);

// Text on standard output or standard error, as it is.
void Print(std::string_view text, bool toStderr = false);

}  // namespace kumiban::cli
