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
#include "convert/text.h"

namespace kumiban::bench {
namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "sample games: %s\n", what);
    std::exit(1);
}

// The move texts of one move line, split at its marks the way the reader splits them.
std::vector<std::string> MoveTexts(std::string_view line) {
    std::vector<std::string> texts;
    std::size_t start = 2;
    for (int n = 0; n < kMovesPerLine; ++n) {
        if (n > 0) {
            const std::size_t mark = FindTextFrom(line, start, n % 2 ? lit::Gote : lit::Sente);
            if (mark == 0) break;
            start = mark + 2;
        }
        texts.emplace_back(line.substr(start));
    }
    return texts;
}

// Replays one game and appends its moves; returns the move codes it played.
std::vector<MoveCode> Replay(const std::string& bytes, std::vector<PlayedMove>& out) {
    std::vector<MoveCode> codes;
    Ki2Reading reading;
    GameState state;
    LinePieces pieces;
    auto onLine = [&](std::string_view line) {
        if (reading.state != 2 || !line.starts_with(lit::Sente)) return ReadKi2Line(line, reading, state);
        GameMoves& g = reading.moves;
        const std::vector<std::string> texts = MoveTexts(line);
        for (const std::string& text : texts) {
            out.push_back({g.board, g.hands, state.move, g.moveIndex, text});
            ParseMove(g.board, text, state.move, g.moveIndex, g.hands);
            codes.push_back(EncodeMove(state.move));
            if (++g.moveIndex == kMaxMoves) break;
        }
        if (texts.size() < kMovesPerLine || g.moveIndex == kMaxMoves) reading.state = 3;
    };
    pieces.Feed(bytes.data(), bytes.size(), onLine);
    pieces.Finish(onLine);
    return codes;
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
