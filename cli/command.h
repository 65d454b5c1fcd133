#pragma once
// What the commands of kumiban-cli share: their arguments, and the two ways a command ends early.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

private:
    const Args& args_;
    std::size_t next_ = 0;
    bool optionsEnd_ = false;
};

// "kumiban-cli: MESSAGE" and a hint at --help on standard error; the exit status of a usage error.
int UsageError(std::string_view message);

// "kumiban-cli: MESSAGE" on standard error.
void Complain(std::string_view message);

// Text on standard output or standard error, as it is.
void Print(std::string_view text, bool toStderr = false);

}  // namespace kumiban::cli
