#pragma once
// How a record says that a game ended and who won, in the words the readers share (Shift-JIS): a result
// written in place of a move (投了, 反則勝ち, 千日手, ...), seen from the side to move, and the summary line
// behind the moves (まで64手で後手の勝ち).
#include <optional>
#include <string_view>

#include "convert/game_state.h"

namespace kumiban {

struct ResultWord {
    std::string_view word;  // Shift-JIS
    Winner winner;
};

// The result word that text begins with, or nullptr: the mover loses by 投了, 詰み, 切れ負け, 時間切れ,
// 反則負け, 不戦敗; wins by 反則勝ち, 入玉勝ち, 宣言勝ち, 不戦勝; 中断, 千日手, 持将棋, 不詰 end the game with no
// result.
const ResultWord* ResultWordAt(std::string_view text);

// The winner a まで line names, character by character: the side (先手 or 下手 the first player, 後手 or
// 上手 the second) written last before a 勝ち of any kind (の勝ち, の反則勝ち, の入玉勝ち, ...) wins, before a
// 負け (の反則負け, ...) loses. Nothing for a line that names none, or that does not begin with まで.
std::optional<GameResult> SummaryLineResult(std::string_view line);

}  // namespace kumiban
