#pragma once
// The two files a run writes, byte by byte. The game list file: a 40-byte header whose first 4 bytes
// hold the count of games, then one 40-byte entry per game. The move file, named after it: one
// 512-byte block of 256 two-byte move codes per game. Game n has its entry at byte 40 + 40n of the
// list file and its block at byte 512n of the move file. Numbers are little-endian.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kumiban {

struct GameHeader;

inline constexpr std::size_t kListHeaderSize = 40;
inline constexpr std::size_t kGameEntrySize = 40;
inline constexpr int kMaxMoves = 256;
inline constexpr std::size_t kMoveBlockSize = 2 * kMaxMoves;

// Where the fields of a game entry lie. A name field holds the first 12 bytes of a name holder
// (Shift-JIS, ended by a NUL unless it fills the field); the other bytes of entry and header are 0.
namespace entry_field {
inline constexpr std::size_t FirstName = 0, SecondName = 14, NameSize = 12;
inline constexpr std::size_t Year = 28, Month = 30, Day = 32, Result = 34;  // 16 bits each
}  // namespace entry_field

using ListHeader = std::array<std::uint8_t, kListHeaderSize>;
using GameEntryBytes = std::array<std::uint8_t, kGameEntrySize>;
using MoveBlock = std::array<std::uint8_t, kMoveBlockSize>;

// The move file's path: the list file's path with its last two bytes replaced by "KF" (at least two bytes).
std::string MoveFilePath(std::string_view listPath);

// The header that claims count games.
ListHeader MakeListHeader(std::int32_t count);
std::int32_t ListCount(const ListHeader& header);

// The entry of the current game header: the first 12 bytes of each name holder, then year, month, day
// and result cut to 16 bits.
GameEntryBytes MakeGameEntry(const GameHeader& header);

// An entry read back: names up to their first NUL within the field, numbers as stored.
struct GameEntry {
    std::string firstName, secondName;  // Shift-JIS bytes
    unsigned year, month, day, result;
};
GameEntry ReadGameEntry(const GameEntryBytes& bytes);

// Moves stored in a block: the slots before the first destination byte of 0, or all 256.
int StoredMoveCount(const MoveBlock& block);

// Whether files of these sizes can hold count games: the list file exactly, the move file at least; a
// list whose header says 0 holds no games whatever follows the header. On a mismatch, what is wrong in
// words.
bool PairSizesFit(std::int64_t listSize, std::int64_t moveSize, std::int64_t count, std::string& problem);

}  // namespace kumiban
