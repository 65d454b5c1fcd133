#include "convert/move_lines.h"

#include "board/move_parser.h"
#include "convert/move_code.h"
#include "convert/text.h"

namespace kumiban {

void StartGameMoves(GameMoves& moves) {
    ResetPosition(moves.board, moves.hands);
    moves.moveIndex = 0;
}

void TakeMoveLine(std::string_view line, GameMoves& moves, GameState& state, int& readerState) {
    std::size_t start = 2;
    for (int n = 0; n < kMovesPerLine; ++n) {
        if (n > 0) {
            const std::size_t mark = FindTextFrom(line, start, n % 2 ? lit::Gote : lit::Sente);
            if (mark == 0) {
                readerState = 3;
                return;
            }
            start = mark + 2;
        }
        ParseMove(moves.board, line.substr(start), state.move, moves.moveIndex, moves.hands);
        const MoveCode code = EncodeMove(state.move);
        state.moveBlock[2 * moves.moveIndex] = code[0];
        state.moveBlock[2 * moves.moveIndex + 1] = code[1];
        if (++moves.moveIndex == kMaxMoves) {
            readerState = 3;
            return;
        }
        state.moveBlock[2 * moves.moveIndex] = 0;
    }
}

}  // namespace kumiban
