#include "bench/sample_games.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "board/move_parser.h"
#include "convert/ki2_reader.h"
#include "convert/move_code.h"

namespace kumiban::bench {
namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "sample games: %s\n", what);
    std::exit(1);
}

// Replays one game and appends its moves; returns the move codes it played.
std::vector<MoveCode> Replay(const std::string& bytes, std::vector<PlayedMove>& out) {
    struct Collect : MoveWatcher {
        std::vector<PlayedMove>& out;
        std::vector<MoveCode> codes;
        explicit Collect(std::vector<PlayedMove>& moves) : out(moves) {}
        void Before(const GameMoves& game, const MoveResult& previous, std::string_view text) override {
            out.push_back({game.board, game.hands, previous, game.moveIndex, std::string(text)});
            MoveResult move = previous;
            Board board = game.board;
            Hands hands = game.hands;
            ParseMove(board, text, move, game.moveIndex, hands);
            codes.push_back(EncodeMove(move));
        }
    } collect(out);
    GameState state;
    Ki2Reader reader(state, {.watcher = &collect});
    reader.Feed(bytes);
    reader.Finish();
    return collect.codes;
}

}  // namespace

const std::vector<std::string>& SampleFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::filesystem::path> paths;
        for (const auto& e : std::filesystem::directory_iterator(KUMIBAN_SOURCE_DIR "/samples/ki2"))
            if (e.path().extension() == ".ki2") paths.push_back(e.path());
        std::sort(paths.begin(), paths.end());
        std::vector<std::string> bytes;
        for (const auto& p : paths) {
            std::ifstream in(p, std::ios::binary);
            bytes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (bytes.empty()) Fail("no samples/ki2 files");
        return bytes;
    }();
    return files;
}

const std::vector<PlayedMove>& SampleMoves() {
    static const std::vector<PlayedMove> moves = [] {
        std::vector<PlayedMove> all;
        for (const std::string& bytes : SampleFiles()) {
            const std::vector<MoveCode> codes = Replay(bytes, all);
            GameState state;
            ReadKi2Bytes(bytes, state);
            for (std::size_t i = 0; i < codes.size(); ++i)
                if (codes[i][0] != state.moveBlock[2 * i] || codes[i][1] != state.moveBlock[2 * i + 1])
                    Fail("a replayed move differs from the reader's move block");
        }
        return all;
    }();
    return moves;
}

}  // namespace kumiban::bench
