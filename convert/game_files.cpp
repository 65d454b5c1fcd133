#include "convert/game_files.h"

#include <cstring>

#include "convert/game_state.h"

namespace kumiban {
namespace {

void Put16(std::uint8_t* at, std::int32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

unsigned Get16(const std::uint8_t* at) { return at[0] | at[1] << 8; }

std::string NameIn(const std::uint8_t* field) {
    const char* text = reinterpret_cast<const char*>(field);
    return {text, strnlen(text, entry_field::NameSize)};
}

std::string Bytes(std::int64_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

}  // namespace

std::string MoveFilePath(std::string_view listPath) {
    std::string path(listPath);
    path[path.size() - 2] = 'K';
    path[path.size() - 1] = 'F';
    return path;
}

ListHeader MakeListHeader(std::int32_t count) {
    ListHeader header{};
    Put16(header.data(), count);
    Put16(header.data() + 2, count >> 16);
    return header;
}

std::int32_t ListCount(const ListHeader& header) {
    return static_cast<std::int32_t>(Get16(header.data()) | static_cast<std::uint32_t>(Get16(header.data() + 2)) << 16);
}

GameEntryBytes MakeGameEntry(const GameHeader& h) {
    using namespace entry_field;
    GameEntryBytes entry{};
    std::memcpy(entry.data() + FirstName, h.firstName, NameSize);
    std::memcpy(entry.data() + SecondName, h.secondName, NameSize);
    Put16(entry.data() + Year, h.year);
    Put16(entry.data() + Month, h.month);
    Put16(entry.data() + Day, h.day);
    Put16(entry.data() + Result, static_cast<std::int32_t>(h.result));
    return entry;
}

GameEntry ReadGameEntry(const GameEntryBytes& e) {
    using namespace entry_field;
    return {NameIn(e.data() + FirstName), NameIn(e.data() + SecondName), Get16(e.data() + Year),
            Get16(e.data() + Month),      Get16(e.data() + Day),         Get16(e.data() + Result)};
}

int StoredMoveCount(const MoveBlock& block) {
    int n = 0;
    while (n < kMaxMoves && block[2 * n] != 0) ++n;
    return n;
}

bool PairSizesFit(std::int64_t listSize, std::int64_t moveSize, std::int64_t count, std::string& problem) {
    if (listSize < static_cast<std::int64_t>(kListHeaderSize)) {
        problem = "the game list file holds " + Bytes(listSize) + ", less than its " + std::to_string(kListHeaderSize) +
                  "-byte header";
        return false;
    }
    if (count == 0) return true;  // whatever follows the header: a run killed between its swaps leaves such a list
    if (count < 0) {
        problem = "the game list file gives a negative count of games (" + std::to_string(count) + ")";
        return false;
    }
    const std::int64_t listNeeded = kListHeaderSize + kGameEntrySize * count;
    if (listSize != listNeeded) {
        problem = "the game list file holds " + Bytes(listSize) + ", but its count of " + std::to_string(count) +
                  " games needs " + Bytes(listNeeded);
        return false;
    }
    const std::int64_t movesNeeded = static_cast<std::int64_t>(kMoveBlockSize) * count;
    if (moveSize < movesNeeded) {
        problem = "the move file holds " + Bytes(moveSize) + ", but " + std::to_string(count) + " games need " +
                  Bytes(movesNeeded);
        return false;
    }
    return true;
}

}  // namespace kumiban
