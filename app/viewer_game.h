#pragma once
// The game the viewer shows: its moves replayed from the initial position as the dump replays them
// (export/replay.h), each with what the rules say against it, up to the first move that cannot be
// played, where the board stops; the position after every move; and the board as the viewer paints
// it at a ply.
#include <array>
#include <vector>

#include <QString>

#include "app/dialog_language.h"
#include "convert/game_files.h"
#include "export/replay.h"

struct ViewedMove {
    kumiban::MoveCode code{};
    kumiban::PlayedMove move{};  // unset for an unreadable code
    kumiban::Faults faults;
    bool Playable() const { return !faults.Any(kumiban::kUnplayable); }
};

class ViewedGame {
public:
    ViewedGame() { Load({}); }
    void Load(const kumiban::MoveBlock& block);

    // Moves played: the positions are those after 0 .. Played() moves.
    int Played() const { return int(positions_.size()) - 1; }
    // The moves played, and behind them the move that cannot be, where one stopped the game.
    const std::vector<ViewedMove>& Moves() const { return moves_; }
    const ViewedMove* Stop() const { return Played() < int(moves_.size()) ? &moves_.back() : nullptr; }
    const kumiban::Replay& PositionAt(int ply) const { return positions_[std::size_t(ply)]; }

    // The move as the move list shows it, in the notation of KIF, flagged as the dump flags a move the
    // rules speak against: ７六歩(77), ５五角打? not in hand, invalid[00,FF].
    QString MoveText(int index, DialogLanguage language) const;

private:
    std::vector<ViewedMove> moves_;
    std::vector<kumiban::Replay> positions_;
};

// What the board shows: each square as the board lies before the first player (rank 1 at the top,
// file 9 at the left), the pieces in hand of each side, the squares of the last move and the side to
// move, and the players' names. The board view paints nothing else.
struct BoardPicture {
    struct Piece {
        QString name;         // one character (歩, と, 杏), empty for an empty square
        bool second = false;  // the second player's, shown upside down
        bool promoted = false;
    };
    // By row (rank - 1) and column (9 - file).
    std::array<std::array<Piece, 9>, 9> squares{};
    // By side and kind (pawn 1 .. rook 7).
    std::array<std::array<int, 8>, 2> hands{};
    int lastFile = 0, lastRank = 0;  // the last move's destination; 0 before the first move
    int fromFile = 0, fromRank = 0;  // its source; 0 for a drop
    kumiban::Side toMove = kumiban::First;
    std::array<QString, 2> players;  // the names, the first player's first

    const Piece& At(int file, int rank) const { return squares[std::size_t(rank - 1)][std::size_t(9 - file)]; }
};

BoardPicture PictureAt(const ViewedGame& game, int ply);
