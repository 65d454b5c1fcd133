#pragma once
// The 2-byte move code: destination square number (+128 when promoting), then source square number,
// or 128 + kind for a drop. Square number = (rank - 1) * 9 + file.
#include <array>
#include <cstdint>

#include "board/position.h"

namespace kumiban {

using MoveCode = std::array<uint8_t, 2>;

// Inline: it runs once for every move of every game.
inline MoveCode EncodeMove(const MoveResult& m) {
    const auto square = [](int32_t file, int32_t rank) { return static_cast<uint8_t>((rank - 1) * 9 + file); };
    const uint8_t to = square(m.toFile, m.toRank) + (m.promote == 1 ? 128 : 0);
    const uint8_t from = m.fromFile != 0 ? square(m.fromFile, m.fromRank) : static_cast<uint8_t>(128 + m.fromRank);
    return {to, from};
}

struct DecodedMove {
    int toFile, toRank, fromFile, fromRank;  // fromFile 0 for a drop
    int dropKind;                            // 1..7 for a drop, else 0
    bool promote;
};

// The reverse of EncodeMove; square numbers outside 1..81 give files or ranks outside 1..9.
DecodedMove DecodeMove(MoveCode code);

}  // namespace kumiban
