#pragma once
// The rules of the game that the replay and the writers of moves apply (where a piece may promote,
// where it could never move again), and the names that records give pieces, squares and sides: the
// kanji of KI2 and KIF (UTF-8) and the letters of USI.
#include <string_view>

#include "board/position.h"

namespace kumiban {

// The far camp: the three ranks farthest from the side's own, where its pieces promote.
constexpr bool InFarCamp(Side side, int rank) { return side == First ? rank <= 3 : rank >= 7; }

// Whether a move from `fromRank` to `toRank` enters, leaves or stays within the side's far camp.
constexpr bool TouchesFarCamp(Side side, int fromRank, int toRank) {
    return InFarCamp(side, fromRank) || InFarCamp(side, toRank);
}

// Pawn, lance, knight, silver, bishop and rook promote, once; gold and king never do. The code's side
// does not matter; codes that name no piece (0, 13, 16) do not promote.
constexpr bool CanPromote(Cell piece) {
    const Cell kind = KindOf(piece);
    return !(piece & PromotedFlag) && kind != Gold && kind != 0;
}

// Ranks ahead of `rank` as the side sees the board: 0 on its last rank.
constexpr int RanksAhead(Side side, int rank) { return side == First ? rank - 1 : 9 - rank; }

// An unpromoted pawn or lance on the side's last rank, or a knight on its last two, has no move left.
constexpr bool NeverMovesFrom(Cell piece, Side side, int rank) {
    const Cell unsided = piece & 15;
    const int ahead = RanksAhead(side, rank);
    return ((unsided == Pawn || unsided == Lance) && ahead < 1) || (unsided == Knight && ahead < 2);
}

namespace names {
inline constexpr std::string_view kFiles[10] = {"", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
inline constexpr std::string_view kRanks[10] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
// By code without side; 13 is what a gold becomes when its move is marked promoting.
inline constexpr std::string_view kPieces[16] = {"",   "歩", "香",   "桂",   "銀",   "金",   "角", "飛",
                                                 "玉", "と", "成香", "成桂", "成銀", "成金", "馬", "龍"};
// By code without side, one character each as board diagrams show pieces (杏 圭 全 for 成香 成桂 成銀); ""
// where no piece has the code.
inline constexpr std::string_view kDiagramPieces[16] = {"",   "歩", "香", "桂", "銀", "金", "角", "飛",
                                                        "玉", "と", "杏", "圭", "全", "",   "馬", "龍"};
inline constexpr char kUsiPieces[8] = {'K', 'P', 'L', 'N', 'S', 'G', 'B', 'R'};  // by kind
}  // namespace names

// A file as KI2 writes it (a full-width digit), a rank (a kanji numeral), 1..9; "" for 0.
constexpr std::string_view FileName(int file) { return names::kFiles[file]; }
constexpr std::string_view RankName(int rank) { return names::kRanks[rank]; }
// A piece's name by its code, side ignored (と 成香 成桂 成銀 馬 龍 for the promoted pieces); "" for no piece.
constexpr std::string_view PieceName(Cell code) { return names::kPieces[code & 15]; }
// A piece's name in one character, as a board diagram shows it (杏 for 成香); "" for no piece.
constexpr std::string_view DiagramName(Cell code) { return names::kDiagramPieces[code & 15]; }
// The mark before a move: ▲ for the first player, △ for the second.
constexpr std::string_view SideMark(Side side) { return side == First ? "▲" : "△"; }
// The kinds in hand in the order that records and boards list them: 飛 角 金 銀 桂 香 歩 (SFEN: R B G S N L P).
inline constexpr Cell kHandOrder[7] = {Rook, Bishop, Gold, Silver, Knight, Lance, Pawn};

// USI: a piece kind as the letter of its drop (P L N S G B R; K for the king), a file as its digit, a
// rank as a letter from a.
constexpr char UsiPieceLetter(Cell kind) { return names::kUsiPieces[kind & 7]; }
constexpr char UsiFile(int file) { return static_cast<char>('0' + file); }
constexpr char UsiRank(int rank) { return static_cast<char>('a' + rank - 1); }

}  // namespace kumiban
