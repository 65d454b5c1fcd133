#pragma once
// The text of exported game records in the two encodings they can be written in: the fixed words, and
// the players' names as the game entries hold them.
#include <cstdint>
#include <string>
#include <string_view>

namespace kumiban {

enum class Encoding : std::uint8_t { Sjis, Utf8 };

// Text of ASCII and the characters of the records' fixed words, given in UTF-8, in the encoding.
std::string Encode(std::string_view utf8, Encoding encoding);

// A word of at most 8 bytes, copied by a move of 8 bytes whatever its length: the writers put a few
// of them on every line.
struct Word {
    char bytes[8] = {};
    std::uint8_t size = 0;

    std::string_view view() const { return {bytes, size}; }
    // Puts the word at `at`, which has room for 8 bytes; gives the end of the word.
    char* PutAt(char* at) const {
        __builtin_memcpy(at, bytes, 8);
        return at + size;
    }
};

// The words moves are written with, in the encoding: the names of files, ranks and pieces (by code
// without side) and the marks of board/rules.h, and the notation's own words.
struct MoveWords {
    Word file[10], rank[10], piece[16];
    Word same, wideSpace, drop, promote, noPromote, mark[2];
};
const MoveWords& MoveWordsIn(Encoding encoding);

// A name from a game entry (Shift-JIS bytes up to the field's first NUL) as text of one line in the
// encoding. Bytes that are not Shift-JIS characters, and control characters (C0 and C1), are replaced:
// by U+FFFD in UTF-8, by "?" in Shift-JIS; `replaced` says whether any was.
struct NameText {
    std::string text;
    bool replaced = false;
};
NameText NameIn(std::string_view sjis, Encoding encoding);

}  // namespace kumiban
