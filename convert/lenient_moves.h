#pragma once
// Moves as other programs write them, put into the notation that the move parser reads: the marks ▼ ▽
// besides ▲ △, 王 for 玉, 全 圭 杏 for 成銀 成桂 成香, half-width and full-width digits in the
// destination, and a source written behind the move as in KIF, (77); or a result written in place of a
// move (投了, 千日手, ...). Shift-JIS throughout.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "board/position.h"
#include "convert/game_state.h"

namespace kumiban {

// Offset of the first move mark (▲ △ ▼ ▽) at or after from, going character by character; npos when
// there is none.
std::size_t FindMark(std::string_view line, std::size_t from);

struct LenientMove {
    std::string text;                // in the parser's notation
    bool same = false;               // written 同: the destination of the move before
    int toFile = 0, toRank = 0;      // the destination written, 0 for 同 or one that names no square
    int fromFile = 0, fromRank = 0;  // the source written as (77); 0 when there is none
    bool promotes = false;           // ends in 成, not 不成
    bool ends = false;               // a result in place of a move: the game's moves end here
    Winner winner = Winner::None;
};

// text is a move behind its mark, up to the next mark or the line's end.
LenientMove ReadLenientMove(std::string_view text);

struct GameMoves;

// A board move from the source written behind it, (77), when that square holds a piece of the mover:
// played on the game's board, promoting when the move ends in 成 and the piece can, and put in result.
// False, changing nothing, when the square holds none.
bool PlayWrittenSource(const LenientMove& move, GameMoves& game, MoveResult& result);

}  // namespace kumiban
