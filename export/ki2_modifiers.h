#pragma once
// The words a KI2 move needs behind its piece name, as official notation writes them: for a board
// move, what tells its piece from every other piece of the same code that could reach the square by
// its movement (pins ignored, so that readers that count only legal moves and readers that look only
// at the board both read it right): 上, 引 or 寄 where the motion alone tells them apart, else 右 or 左
// (直 for a silver or a gold-like piece moving straight forward), with the motion where the side alone
// does not; for horses and dragons 右 and 左 say which of the two stands on the mover's right. For a
// drop, 打 where a piece of its kind on the board could reach the square.
#include <cstdint>

#include "board/position.h"
#include "export/replay.h"

namespace kumiban {

enum Ki2Word : unsigned {
    WordRight = 1,
    WordLeft = 2,
    WordStraight = 4,
    WordUp = 8,
    WordBack = 16,
    WordSideways = 32,
    WordDrop = 64
};

// The words for move m on the position before it, as a set of Ki2Word; they are written in the order of
// the enum (右 左 直 上 引 寄 打), the order in which the converter reads them.
unsigned Ki2Words(const Board& before, const PlayedMove& m);

}  // namespace kumiban
