#pragma once
// ParseMove on arbitrary move text over positions that real games reach, changed at will. The first two
// bytes of an input pick the position (little-endian, modulo their number). The third byte's low three
// bits give a count k of changes, each two bytes that follow it: a square (modulo 81) and the code put
// there (modulo 33); with bit 3 set the mover holds one more of every kind. The rest is the move text.
// After the move, every cell that is not a square is still 0, every square holds a piece code, the move
// result names squares on the board, and what ParseMove says of the move agrees with what it did: a
// move the legality mend chose leaves the mover's king unattacked, a drop it made went onto an empty
// square from a piece in hand. Returns what went wrong, or an empty text.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "board/attacks.h"
#include "board/move_parser.h"
#include "convert/ki2_reader.h"
#include "convert/move_code.h"

namespace kumiban::fuzz {

struct SamplePosition {
    Board board;
    Hands hands;
    MoveResult move;
    int moveIndex;
    std::string text;  // the move the game played here, up to its line's end
};

// Every position before a move of the KI2 games in folder, in name order, as the reader meets them.
inline std::vector<SamplePosition> CollectPositions(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".ki2") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    struct Collect : MoveWatcher {
        std::vector<SamplePosition> positions;
        void Before(const GameMoves& game, const MoveResult& previous, std::string_view text) override {
            positions.push_back({game.board, game.hands, previous, game.moveIndex, std::string(text)});
        }
    } collect;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        GameState state;
        Ki2Reader reader(state, {.watcher = &collect});
        reader.Feed(bytes);
        reader.Finish();
    }
    return collect.positions;
}

inline const std::vector<SamplePosition>& SamplePositions() {
    static const std::vector<SamplePosition> positions =
        CollectPositions(std::filesystem::path(KUMIBAN_SOURCE_DIR) / "samples" / "ki2");
    return positions;
}

// An input that replays the real move at position index, after the changes given as (square, code) pairs.
inline std::string SeedInput(std::size_t index, const std::vector<std::pair<int, int>>& changes = {},
                             bool handsFull = false) {
    std::string input{static_cast<char>(index & 0xFF), static_cast<char>(index >> 8),
                      static_cast<char>(changes.size() | (handsFull ? 8 : 0))};
    for (auto [square, code] : changes) {
        input += static_cast<char>((square % 10 - 1) * 9 + square / 10 - 1);
        input += static_cast<char>(code);
    }
    return input + SamplePositions()[index].text;
}

// Inputs that reach the legality mend from the initial position (the first real move of the first game):
// golds and silvers pinned to the king by a rook put beside them, with and without pieces in hand.
inline std::vector<std::string> MendSeeds() {
    const auto move = [](std::string_view text, std::vector<std::pair<int, int>> changes, bool hands) {
        std::string input = SeedInput(0, changes, hands);
        return input.substr(0, input.size() - SamplePositions()[0].text.size()) + std::string(text);
    };
    const std::string gold58 = "\x82\x54\x94\xaa\x8b\xe0", silver48 = "\x82\x53\x94\xaa\x8b\xe2";  // ５八金, ４八銀
    return {
        move(gold58, {{39, 23}}, false),            // the gold on 4九 is pinned: the one on 6九 moves
        move(gold58, {{39, 23}, {79, 23}}, true),   // both are pinned: a drop
        move(gold58, {{39, 23}, {79, 23}}, false),  // both are pinned, none in hand: stays
        move(silver48, {{49, 0}, {29, 0}, {19, 23}}, true),
        move(silver48, {{49, 0}, {29, 0}, {19, 23}}, false),
    };
}

// What the outcome of a move says, held against the position before it and after it.
inline std::string CheckOutcome(const SamplePosition& before, const Board& board, const Hands& hands,
                                const MoveResult& m, MoveOutcome out) {
    const Side side = SideOfMove(before.moveIndex);
    const bool onBoard = OnBoard(m.toFile, m.toRank);
    const int to = onBoard ? SquareIndex(m.toFile, m.toRank) : 0;
    switch (out.end) {
        case MoveEnd::Completed:
            if (!onBoard || !OnBoard(m.fromFile, m.fromRank)) return "a completed move without its squares";
            break;
        case MoveEnd::ExplicitDrop:
        case MoveEnd::FallbackDrop:
            if (!onBoard || m.fromFile != 0) return "a drop that is not recorded as one";
            if (out.doubts.Has(MoveDoubt::DropNotHeld) != (before.hands[HandIndex(side, m.fromRank)] <= 0))
                return "a drop that says wrongly whether the piece was held";
            break;
        case MoveEnd::Unresolved:
            if (board != before.board || hands != before.hands || m.fromFile != before.move.fromFile ||
                m.fromRank != before.move.fromRank)
                return "an unresolved move that changed something";
            break;
    }
    if (out.doubts.Has(MoveDoubt::MendedSource) &&
        (out.end != MoveEnd::Completed ||
         LeavesKingAttacked(before.board, side, SquareIndex(m.fromFile, m.fromRank), to, board[to])))
        return "the legality mend chose a move that leaves the king attacked";
    if (out.doubts.Has(MoveDoubt::MendedToDrop) && (out.end != MoveEnd::FallbackDrop || before.board[to] != Empty ||
                                                    before.hands[HandIndex(side, m.fromRank)] < 1))
        return "the legality mend made a drop that cannot be one";
    if (out.doubts.Has(MoveDoubt::DragonSecondSearch) && (out.end != MoveEnd::Completed || (board[to] & 15) != Dragon))
        return "a dragon's second search that moved no dragon";
    return {};
}

inline std::string CheckParseMove(std::string_view bytes) {
    const auto& positions = SamplePositions();
    if (positions.empty()) return "no sample positions";
    if (bytes.size() < 2) return {};
    const std::size_t pick =
        (static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8) % positions.size();
    SamplePosition start = positions[pick];
    std::size_t at = 2;
    if (at < bytes.size()) {
        const unsigned changes = static_cast<unsigned char>(bytes[at]);
        ++at;
        for (unsigned k = 0; k < (changes & 7) && at + 2 <= bytes.size(); ++k, at += 2) {
            const int square = static_cast<unsigned char>(bytes[at]) % 81;
            start.board[SquareIndex(square % 9 + 1, square / 9 + 1)] = static_cast<unsigned char>(bytes[at + 1]) % 33;
        }
        if (changes & 8)
            for (int kind = 1; kind < 8; ++kind) start.hands[HandIndex(SideOfMove(start.moveIndex), kind)] += 1;
    }
    SamplePosition p = start;
    const MoveOutcome out = ParseMove(p.board, bytes.substr(std::min(at, bytes.size())), p.move, p.moveIndex, p.hands);
    for (int cell = 0; cell < 100; ++cell) {
        const bool square = cell % 10 != 0 && cell >= 10;
        if (!square && p.board[cell] != 0) return "cell " + std::to_string(cell) + " is not a square but was written";
        if (p.board[cell] < 0 || p.board[cell] > 32)
            return "cell " + std::to_string(cell) + " holds " + std::to_string(p.board[cell]);
    }
    // A field the move sets names a square (a drop's source rank holds its kind); the rest keep their values.
    const MoveResult &m = p.move, &was = start.move;
    const auto fits = [](int32_t now, int32_t before, int low) { return now == before || (now >= low && now <= 9); };
    if (!fits(m.toFile, was.toFile, 1) || !fits(m.toRank, was.toRank, 1) || !fits(m.fromFile, was.fromFile, 0) ||
        !fits(m.fromRank, was.fromRank, 0) || (m.promote != 0 && m.promote != 1))
        return "move result off the board";
    EncodeMove(m);
    return CheckOutcome(start, p.board, p.hands, m, out);
}

}  // namespace kumiban::fuzz
