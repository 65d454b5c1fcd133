#pragma once
// A game list file and its move file read back game by game, both under a shared lock: the sizes are
// checked against the count first (a count of 0 is no games, whatever follows), then entries and blocks
// are read in order, a few games at a time, so that memory stays the same whatever the count.
#include <array>
#include <cstdint>
#include <string>

#include "convert/game_files.h"
#include "convert/platform.h"

namespace kumiban {

class PairReader {
public:
    // Opens the list file and the move file named after it. On failure, what went wrong in words,
    // naming the file.
    bool Open(const std::string& listPath, std::string& error);
    std::int64_t Count() const { return count_; }
    const std::string& MovePath() const { return movePath_; }

    // The entry and block of game n; games are read in order from 0. On failure, the reason in words.
    bool Read(std::int64_t n, GameEntryBytes& entry, MoveBlock& block, std::string& error);

private:
    static constexpr int kBatch = 64;
    SharedFile list_, moves_;
    std::string listPath_, movePath_;
    std::int64_t count_ = 0, first_ = 0, held_ = 0;  // games first_ .. first_ + held_ are in the buffers
    std::array<std::uint8_t, kGameEntrySize * kBatch> entries_{};
    std::array<std::uint8_t, kMoveBlockSize * kBatch> blocks_{};
};

}  // namespace kumiban
