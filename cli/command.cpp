#include "cli/command.h"

#include <chrono>

#include "cli/console.h"

namespace kumiban::cli {

void Print(std::string_view text, bool toStderr) {
    if (toStderr) WriteErr(text);
    else WriteOut(text);
}

void Complain(std::string_view message) { Print("kumiban-cli: " + std::string(message) + "\n", true); }

std::optional<std::string_view> ArgumentWalk::NextOption(std::vector<std::string_view>& paths) {
    while (next_ < args_.size()) {
        const std::string_view a = args_[next_++];
        if (optionsEnd_ || a.size() < 2 || a[0] != '-') paths.push_back(a);
        else if (a == "--") optionsEnd_ = true;
        else return a;
    }
    return std::nullopt;
}

std::optional<std::string_view> ArgumentWalk::Value(std::string_view word, std::string_view name) {
    if (word.size() > name.size()) return word.substr(name.size() + 1);
    if (next_ == args_.size()) return std::nullopt;
    return args_[next_++];
}

std::optional<Date> ParseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto number = [&](std::size_t at, std::size_t n, int& value) {
        value = 0;
        for (char c : text.substr(at, n)) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        return true;
    };
    Date d{};
    if (!number(0, 4, d.year) || !number(5, 2, d.month) || !number(8, 2, d.day) || d.year == 0) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{d.year}, std::chrono::month(d.month),
                                          std::chrono::day(d.day)};
    if (!ymd.ok()) return std::nullopt;
    return d;
}

int UsageError(std::string_view command, std::string_view message) {
    Complain(message);
    const std::string program = command.empty() ? "kumiban-cli" : "kumiban-cli " + std::string(command);
    Print(Say(Phrase::SeeHelp, {program}) + "\n", true);
    return 2;
}

bool AsksForHelp(const Args& args) {
    for (std::string_view a : args) {
        if (a == "--") return false;
        if (a == "-h" || a == "--help") return true;
    }
    return false;
}

}  // namespace kumiban::cli
