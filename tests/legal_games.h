#pragma once
// Random games of legal moves, and their moves written in KI2 the way a writer that counts only legal
// moves writes them: a modifier only where another piece of the same kind could legally move to the
// square, 打 only where such a board piece could, 同 for a move to the previous destination.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/position.h"
#include "convert/move_code.h"

namespace kumiban::test {

struct LegalMove {
    int from = 0, to = 0;  // board indices; from 0 for a drop
    Cell piece = 0;        // the mover's code before the move (for a drop, the dropped code)
    bool promote = false;
};

// The code a run stores for a legal move.
inline MoveCode CodeOf(const LegalMove& m) {
    const int to = Square::FromIndex(m.to).Number() + (m.promote ? 128 : 0);
    const int from = m.from ? Square::FromIndex(m.from).Number() : 128 + KindOf(m.piece);
    return {static_cast<std::uint8_t>(to), static_cast<std::uint8_t>(from)};
}

class LegalGame {
public:
    LegalGame() { ResetPosition(board_, hands_); }

    const Board& board() const { return board_; }
    const Hands& hands() const { return hands_; }
    Side ToMove() const { return side_; }

    std::vector<LegalMove> Moves() const { return MovesOf(side_, true); }

    void Play(const LegalMove& m) {
        if (m.from) PlayMove(board_, hands_, side_, m.from, m.to, m.piece, m.promote);
        else PlayDrop(board_, hands_, side_, m.piece, m.to);
        side_ = Opponent(side_);
        lastTo_ = m.to;
    }

    // The move in KI2, without its mark, as UTF-8.
    std::string Ki2(const LegalMove& m) const {
        static const char* kFiles[] = {"", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
        static const char* kRanks[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
        static const char* kNames[16] = {"",   "歩", "香",   "桂",   "銀",   "金", "角", "飛",
                                         "玉", "と", "成香", "成桂", "成銀", "",   "馬", "龍"};
        const std::string name = kNames[m.piece & 15];
        std::string text = m.to == lastTo_ ? std::string("同") + (name.size() == 3 ? "　" : "")
                                           : std::string(kFiles[FileOf(m.to)]) + kRanks[RankOf(m.to)];
        text += name;
        const std::vector<int> rivals = Rivals(m);
        if (!m.from) return rivals.empty() ? text : text + "打";
        text += Modifier(m, rivals);
        if (m.promote) text += "成";
        else if (CanPromote(m)) text += "不成";
        return text;
    }

private:
    static bool InCamp(Side side, int square) { return side == First ? RankOf(square) <= 3 : RankOf(square) >= 7; }
    static int Ahead(Side side, int square) { return side == First ? RankOf(square) - 1 : 9 - RankOf(square); }
    static bool Promotable(Cell piece) {
        const Cell unsided = piece & 15;
        return unsided >= Pawn && unsided <= Rook && unsided != Gold;
    }
    // An unpromoted pawn or lance on its last rank, a knight on its last two.
    static bool Stuck(Cell piece, Side side, int square) {
        const Cell unsided = piece & 15;
        const int ahead = Ahead(side, square);
        return ((unsided == Pawn || unsided == Lance) && ahead < 1) || (unsided == Knight && ahead < 2);
    }
    bool CanPromote(const LegalMove& m) const {
        return m.from && Promotable(m.piece) && (InCamp(side_, m.from) || InCamp(side_, m.to));
    }

    std::vector<LegalMove> MovesOf(Side side, bool withDropMate) const {
        std::vector<LegalMove> moves;
        const auto add = [&](LegalMove m) {
            const Cell landing = m.promote ? PromotedOf(m.piece) : m.piece;
            if (!LeavesKingAttacked(board_, side, m.from, m.to, landing)) moves.push_back(m);
        };
        for (int f = 1; f <= 9; ++f)
            for (int r = 1; r <= 9; ++r) {
                const int to = SquareIndex(f, r);
                if (OwnedBy(board_[to], side)) continue;
                for (Cell code = 1 + SideOffset(side); code <= 15 + SideOffset(side); ++code) {
                    if (code % 16 == 13) continue;
                    for (int from : Reachers(board_, code, to)) {
                        LegalMove m{from, to, code, false};
                        const bool canPromote = Promotable(code) && (InCamp(side, from) || InCamp(side, to));
                        if (!Stuck(code, side, to)) add(m);
                        if (canPromote) add({from, to, code, true});
                    }
                }
                if (board_[to] != Empty) continue;
                for (Cell kind = Pawn; kind <= Rook; ++kind) {
                    if (hands_[HandIndex(side, kind)] < 1) continue;
                    const Cell code = CodeOf(Piece(kind), side);
                    if (Stuck(code, side, to)) continue;
                    if (kind == Pawn && (FileHoldsPawn(side, f) || (withDropMate && DropMates(side, to)))) continue;
                    add({0, to, code, false});
                }
            }
        return moves;
    }

    bool FileHoldsPawn(Side side, int file) const {
        for (int r = 1; r <= 9; ++r)
            if (board_[SquareIndex(file, r)] == CodeOf(Pawn, side)) return true;
        return false;
    }

    // A pawn dropped on `to` that checks the king and leaves it no move.
    bool DropMates(Side side, int to) const {
        const int front = to + (side == First ? -1 : 1);
        if (RankOf(front) < 1 || RankOf(front) > 9 || board_[front] != CodeOf(King, Opponent(side))) return false;
        LegalGame after = *this;
        PlayDrop(after.board_, after.hands_, side, CodeOf(Pawn, side), to);
        return after.MovesOf(Opponent(side), false).empty();
    }

    // The other squares from which a piece of the same code could legally move to the square (for a
    // drop: the board pieces of its kind). Promoting or not does not change whether a move is legal.
    std::vector<int> Rivals(const LegalMove& m) const {
        std::vector<int> rivals;
        for (int from : Reachers(board_, m.piece, m.to))
            if (from != m.from && !LeavesKingAttacked(board_, side_, from, m.to, m.piece)) rivals.push_back(from);
        return rivals;
    }

    enum Action { Up, Back, Sideways };
    Action ActionOf(int from, int to) const {
        const int forward = (RankOf(from) - RankOf(to)) * (side_ == First ? 1 : -1);
        return forward > 0 ? Up : forward < 0 ? Back : Sideways;
    }
    // Positive: further to the mover's right than the other square.
    int RightOf(int a, int b) const { return (FileOf(b) - FileOf(a)) * (side_ == First ? 1 : -1); }

    // The words that tell this move from its rivals, in the usual order of precedence: the action (上 引
    // 寄); 直 for a silver or gold mover moving straight forward; 右 or 左; 右 or 左 among those with the
    // same action, followed by the action.
    std::string Modifier(const LegalMove& m, const std::vector<int>& rivals) const {
        if (rivals.empty()) return "";
        static const char* kAction[] = {"上", "引", "寄"};
        const Action action = ActionOf(m.from, m.to);
        std::vector<int> same;  // rivals with the same action
        for (int r : rivals)
            if (ActionOf(r, m.to) == action) same.push_back(r);
        if (same.empty()) return kAction[action];
        const Cell unsided = m.piece & 15;
        const bool ranging = unsided == Horse || unsided == Dragon || unsided == Bishop || unsided == Rook;
        if (!ranging && action == Up && FileOf(m.from) == FileOf(m.to)) return "直";
        const auto side = [&](const std::vector<int>& others) -> std::string {
            const bool right = std::all_of(others.begin(), others.end(), [&](int o) { return RightOf(m.from, o) > 0; });
            const bool left = std::all_of(others.begin(), others.end(), [&](int o) { return RightOf(m.from, o) < 0; });
            return right ? "右" : left ? "左" : "";
        };
        if (std::string word = side(rivals); !word.empty()) return word;
        if (std::string word = side(same); !word.empty()) return word + kAction[action];
        return "";  // no words tell it apart
    }

    Board board_{};
    Hands hands_{};
    Side side_ = First;
    int lastTo_ = 0;
};

struct GeneratedGame {
    std::vector<LegalMove> moves;
    std::vector<std::string> ki2;  // UTF-8, without marks
};

// A game of uniformly chosen legal moves, up to maxMoves or until the side to move has none.
inline GeneratedGame RandomGame(std::mt19937& random, int maxMoves) {
    GeneratedGame game;
    LegalGame position;
    for (int i = 0; i < maxMoves; ++i) {
        const std::vector<LegalMove> moves = position.Moves();
        if (moves.empty()) break;
        const LegalMove m = moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(random)];
        game.ki2.push_back(position.Ki2(m));
        game.moves.push_back(m);
        position.Play(m);
    }
    return game;
}

// The game as a KI2 file (UTF-8): header lines, six moves a line, a result line.
inline std::string Ki2File(const GeneratedGame& game) {
    std::string text = "開始日時：2020/01/01\n先手：甲\n後手：乙\n";
    for (std::size_t i = 0; i < game.ki2.size(); ++i) {
        text += (i % 2 ? "△" : "▲") + game.ki2[i];
        text += i % 6 == 5 || i + 1 == game.ki2.size() ? "\n" : "    ";
    }
    return text + "まで" + std::to_string(game.ki2.size()) + "手で" + (game.ki2.size() % 2 ? "先手" : "後手") +
           "の勝ち\n";
}

}  // namespace kumiban::test
