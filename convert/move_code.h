#pragma once
// The 2-byte move code: destination square number (+128 when promoting), then source square number,
// or 128 + kind for a drop. Square number = (rank - 1) * 9 + file.
#include <array>
#include <cstdint>

#include "board/position.h"
#include "board/square.h"

namespace kumiban {

using MoveCode = std::array<uint8_t, 2>;

// Inline: it runs once for every move of every game.
inline MoveCode EncodeMove(const MoveResult& m) {
    const auto square = [](int32_t file, int32_t rank) { return static_cast<uint8_t>((rank - 1) * 9 + file); };
    const uint8_t to = square(m.toFile, m.toRank) + (m.promote == 1 ? 128 : 0);
    const uint8_t from = m.fromFile != 0 ? square(m.fromFile, m.fromRank) : static_cast<uint8_t>(128 + m.fromRank);
    return {to, from};
}

// A move code read back. A square number outside 1..81 gives no square.
struct DecodedMove {
    Square to, from;  // from: no square for a drop
    Cell dropKind;    // for a drop, the source byte's low 7 bits (a piece kind when 1..7); else 0
    bool drop, promote;
};

// The reverse of EncodeMove.
constexpr DecodedMove DecodeMove(MoveCode code) {
    const bool drop = code[1] & 0x80;
    return {Square::FromNumber(code[0] & 0x7F), drop ? Square() : Square::FromNumber(code[1]),
            drop ? Cell{code[1] & 0x7F} : Cell{0}, drop, (code[0] & 0x80) != 0};
}

}  // namespace kumiban
