#pragma once
// A position as USI writes it (SFEN): the board rank by rank from rank 1, each from file 9 to file 1
// (letters for pieces, upper case the first player's, + before a promoted one, digits for empty
// squares, / between ranks), the side to move (b the first player, w the second), the pieces in hand
// (- for none, else a count before each kind held more than once: S2Pb3p), and the move number.
//   lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 1
// Also USI moves on their own (7g7f, P*5e, 2c2b+) as move codes.
#include <optional>
#include <string>
#include <string_view>

#include "board/position.h"
#include "convert/move_code.h"

namespace kumiban {

// What a position is for the search of games: the board, the pieces in hand and the side to move.
struct GamePosition {
    Board board{};
    Hands hands{};
    Side toMove = First;
    friend bool operator==(const GamePosition&, const GamePosition&) = default;
};

// The initial position, the first player to move.
GamePosition InitialPosition();

// A position in SFEN, with or without the word "sfen" before it and the move number behind it (which
// is read and not kept). On failure, what is wrong in words.
std::optional<GamePosition> ParseSfen(std::string_view text, std::string& error);

// The position in SFEN, with the move number given (1 for the initial position).
std::string SfenOf(const GamePosition& position, int moveNumber);

// One move in USI as the move code the files store: 7g7f, P*5e (a drop), 2c2b+ (a promotion).
std::optional<MoveCode> ParseUsiMove(std::string_view text);

}  // namespace kumiban
