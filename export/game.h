#pragma once
// One game as the record writers get it: its number, its entry, the names in the output's encoding and
// its moves replayed, with what the records share: the date, the result line and the note on a move
// that could not be played.
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/game_files.h"
#include "export/replay.h"
#include "export/text.h"

namespace kumiban {

struct ExportGame {
    std::int64_t number = 0;  // 1 for the first game of the list
    GameEntry entry;
    std::string first, second;  // the names as text in the encoding
    const ReplayedGame* replay = nullptr;

    bool Whole() const { return replay->played == replay->stored; }
    // The side that lost by resigning: the side to move after the last move, when the entry names the
    // other one the winner and the game was written whole (and not cut at the block's 256 moves).
    bool LoserToMove() const;
};

// YYYY/MM/DD, as stored.
std::string DateText(const GameEntry& entry);

// The header lines that KIF and KI2 share: 開始日時 (the entry's date), 手合割：平手, 先手 and 後手.
void AppendJapaneseHeader(const ExportGame& game, Encoding encoding, std::string& out);

// "まで64手で後手の勝ち" for an entry that names a winner, counting the moves written; empty otherwise.
std::string ResultLine(const ExportGame& game, Encoding encoding);

// Appends the text behind the mark (a comment mark, a header word) as one line.
inline void AppendLine(std::string& out, std::string_view mark, std::string_view text) {
    out.append(mark).append(text).push_back('\n');
}

// What was left out of a game that could not be written whole (ASCII, no line end), for the record's
// comment line and the message.
std::string UnplayableNote(const ExportGame& game);

}  // namespace kumiban
