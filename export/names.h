#pragma once
// The names of exported files: a pattern of literal text and the fields {n} (the game's number, zero-
// padded), {first} and {second} (the players' names) and {date} (YYYY-MM-DD), the format's extension
// added behind it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/game_files.h"

namespace kumiban {

inline constexpr std::string_view kDefaultNamePattern = "{n}";

class NamePattern {
public:
    // A pattern of literal text and fields, in the platform's encoding of paths; an unknown field, a lone
    // brace, a folder separator or an empty pattern gives nothing and the reason in words (the pattern
    // shown as paths are).
    static std::optional<NamePattern> Parse(std::string_view text, std::string& error);

    // Whether every game gets a name of its own (the pattern holds {n}).
    bool Numbered() const { return numbered_; }

    // The name of game `number` (1 for the first) of `count` games, without extension. Characters that
    // names of files cannot hold (\ / : * ? " < > | and control characters) become "_", in the pattern's
    // own text as in the fields, and so does a leading ".".
    std::string NameOf(std::int64_t number, std::int64_t count, const GameEntry& entry) const;

private:
    enum class Field : std::uint8_t { Text, Number, First, Second, Date };
    struct Part {
        Field field;
        std::string text;
    };
    std::vector<Part> parts_;
    bool numbered_ = false;
};

// The game's number zero-padded to the width of the count, at least 6 digits.
std::string GameNumberText(std::int64_t number, std::int64_t count);

// A player's name (Shift-JIS bytes) as it goes into a file name, in the platform's encoding of paths:
// UTF-8 on POSIX, the ANSI code page (Shift-JIS) on Windows; characters that file names cannot hold
// become "_".
std::string NameForPath(std::string_view sjis);

}  // namespace kumiban
