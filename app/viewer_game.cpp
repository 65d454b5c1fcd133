#include "app/viewer_game.h"

#include <cstdio>

#include "app/viewer_text.h"
#include "board/rules.h"
#include "export/kif_writer.h"

void ViewedGame::Load(const kumiban::MoveBlock& block) {
    moves_.clear();
    positions_.clear();
    kumiban::Replay replay;
    positions_.push_back(replay);
    for (int slot = 0, stored = kumiban::StoredMoveCount(block); slot < stored; ++slot) {
        ViewedMove m;
        m.code = {block[std::size_t(2 * slot)], block[std::size_t(2 * slot + 1)]};
        m.faults = replay.Play(m.code, m.move);
        moves_.push_back(m);
        if (!m.Playable()) break;
        positions_.push_back(replay);
    }
}

QString ViewedGame::MoveText(int index, DialogLanguage language) const {
    const ViewedMove& m = moves_[std::size_t(index)];
    if (m.faults.Any(kumiban::kUnreadable)) {
        char text[24];
        std::snprintf(text, sizeof text, "invalid[%02X,%02X]", m.code[0], m.code[1]);
        return QString::fromLatin1(text);
    }
    QString text = QString::fromStdString(kumiban::KifMoveText(m.move, kumiban::Encoding::Utf8));
    const char* separator = "? ";
    for (int f = 0; f <= int(kumiban::Fault::KingLeftAttacked); ++f)
        if (m.faults.Has(kumiban::Fault(f))) {
            text += QLatin1String(separator) + ReasonOf(kumiban::Fault(f), language);
            separator = ", ";
        }
    return text;
}

BoardPicture PictureAt(const ViewedGame& game, int ply) {
    using namespace kumiban;
    const Replay& position = game.PositionAt(ply);
    BoardPicture picture;
    for (int rank = 1; rank <= 9; ++rank)
        for (int file = 1; file <= 9; ++file) {
            const Cell code = position.board()[std::size_t(SquareIndex(file, rank))];
            if (code == Empty) continue;
            BoardPicture::Piece& piece = picture.squares[std::size_t(rank - 1)][std::size_t(9 - file)];
            const std::string_view name = DiagramName(code).empty() ? PieceName(code) : DiagramName(code);
            piece.name = QString::fromUtf8(name.data(), qsizetype(name.size()));
            piece.second = OwnedBy(code, Second);
            piece.promoted = (code & PromotedFlag) && KindOf(code) != 0;
        }
    for (int side = 0; side < 2; ++side)
        for (Cell kind = Pawn; kind <= Rook; ++kind)
            picture.hands[std::size_t(side)][std::size_t(kind)] =
                position.hands()[std::size_t(HandIndex(Side(side), kind))];
    if (ply > 0) {
        const PlayedMove& last = game.Moves()[std::size_t(ply - 1)].move;
        picture.lastFile = last.to.File();
        picture.lastRank = last.to.Rank();
        picture.fromFile = last.from.File();
        picture.fromRank = last.from.Rank();
    }
    picture.toMove = position.ToMove();
    return picture;
}
