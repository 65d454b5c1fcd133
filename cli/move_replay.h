#pragma once
// Stored move codes replayed from the initial position and written as KI2 moves with their sources
// (▲７六歩(77), △同　歩(34), ▲５五角打, ▲２三歩成(24)) or as USI moves (7g7f, B*5e, 2c2b+).
#include <string>

#include "board/position.h"
#include "convert/move_code.h"

namespace kumiban {

class MoveReplay {
public:
    MoveReplay() { ResetPosition(board_, hands_); }

    // Writes the move of the given slot (its parity is the side to move) and plays it. A code that cannot
    // be played (a square number outside 1..81, an empty source or one holding the other side's piece, a
    // drop kind outside 1..7, a promoting drop) is written as invalid[XX,YY], its two bytes in hex, and
    // leaves the position as it was; the move after it is never written 同.
    void Write(MoveCode code, int slot, bool usi, std::string& out);

private:
    Board board_{};
    Hands hands_{};
    int lastTo_ = 0;  // board index of the previous move's destination; 0 when there is none
};

}  // namespace kumiban
