// What the search benchmark needs besides kumiban-cli itself:
//   kumiban-find-bench pair N GAMELIST     the pair it searches: N games taken in turn from a pool of the
//                                          sample games and 2,000 games that open as a sample game does
//                                          for 0 to 40 moves and go on with random legal moves to 60..200
//                                          in all; every game has its own date (1950..2024) and two
//                                          names of its own (佐藤42八段: a family name, a number, a rank)
//   kumiban-find-bench sfen GAMELIST N PLY the position of game N (from 1) after PLY moves, in SFEN
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "convert/batch_run.h"
#include "convert/game_files.h"
#include "convert/game_state.h"
#include "export/find.h"
#include "export/replay.h"
#include "export/sfen.h"
#include "tests/legal_games.h"

namespace {

using namespace kumiban;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A game that plays the sample's first moves and goes on at random.
MoveBlock Branch(const MoveBlock& sample, std::mt19937& random) {
    MoveBlock block{};
    test::LegalGame game;
    const int opening = std::min(StoredMoveCount(sample), static_cast<int>(random() % 41));
    const int length = 60 + static_cast<int>(random() % 141);
    for (int i = 0; i < length; ++i) {
        const std::vector<test::LegalMove> legal = game.Moves();
        if (legal.empty()) break;
        const test::LegalMove* m = &legal[random() % legal.size()];
        if (i < opening)
            for (const test::LegalMove& l : legal)
                if (CodeOf(l) == MoveCode{sample[2 * i], sample[2 * i + 1]}) m = &l;
        const MoveCode code = CodeOf(*m);
        block[2 * i] = code[0], block[2 * i + 1] = code[1];
        game.Play(*m);
    }
    return block;
}

// A name of at most 12 bytes of Shift-JIS: a family name, a number and a rank.
std::string Name(long long i) {
    static const char* kFamily[] = {"\x8D\xB2\x93\xA1", "\x97\xE9\x96\xD8", "\x8D\x82\x8B\xB4", "\x93\x63\x92\x86",
                                    "\x88\xC9\x93\xA1", "\x93\x6E\x95\xD3", "\x8E\x52\x96\x7B", "\x92\x86\x91\xBA",
                                    "\x8F\xAC\x97\xD1", "\x89\xC1\x93\xA1", "\x8B\x67\x93\x63", "\x8E\x52\x93\x63"};
    static const char* kRank[] = {"\x8F\x89\x92\x69", "\x8E\x4F\x92\x69", "\x8E\x6C\x92\x69", "\x8C\xDC\x92\x69",
                                  "\x98\x5A\x92\x69", "\x8E\xB5\x92\x69", "\x94\xAA\x92\x69", "\x8B\xE3\x92\x69"};
    return std::string(kFamily[i % 12]) + std::to_string(i % 97) + kRank[(i / 97) % 8];
}

int MakePair(long long n, const std::string& list) {
    const std::string samples = list + ".samples.mix";
    GameState state;
    const RunOutcome run = RunBatchConversion(std::string(KUMIBAN_SOURCE_DIR) + "/samples/ki2/*.ki2", samples, state);
    if (!run.converted() || run.count == 0) return std::fprintf(stderr, "%s\n", run.message.c_str()), 1;
    const std::string entries = ReadAll(samples), blocks = ReadAll(MoveFilePath(samples));
    std::filesystem::remove(samples);
    std::filesystem::remove(MoveFilePath(samples));
    std::vector<MoveBlock> pool(static_cast<std::size_t>(run.count));
    for (int s = 0; s < run.count; ++s) std::memcpy(pool[s].data(), blocks.data() + kMoveBlockSize * s, kMoveBlockSize);
    std::mt19937 random(20270401);
    for (int b = 0; b < 2000; ++b) pool.push_back(Branch(pool[b % run.count], random));

    std::ofstream outList(list, std::ios::binary), outMoves(MoveFilePath(list), std::ios::binary);
    const ListHeader header = MakeListHeader(static_cast<std::int32_t>(n));
    outList.write(reinterpret_cast<const char*>(header.data()), header.size());
    for (long long g = 0; g < n; ++g) {
        GameHeader h;
        const std::string first = Name(2 * g), second = Name(2 * g + 1);
        std::memcpy(h.firstName, first.data(), std::min<std::size_t>(first.size(), 12));
        std::memcpy(h.secondName, second.data(), std::min<std::size_t>(second.size(), 12));
        h.year = 1950 + static_cast<int>(g % 75);
        h.month = 1 + static_cast<int>(g / 75 % 12);
        h.day = 1 + static_cast<int>(g / 900 % 28);
        h.result = static_cast<GameResult>(g % 3);
        const GameEntryBytes entry = MakeGameEntry(h);
        outList.write(reinterpret_cast<const char*>(entry.data()), entry.size());
        outMoves.write(reinterpret_cast<const char*>(pool[g % pool.size()].data()), kMoveBlockSize);
    }
    return outList && outMoves ? 0 : 1;
}

int PrintSfen(const std::string& list, long long game, int ply) {
    const std::string blocks = ReadAll(MoveFilePath(list));
    if (game < 1 || static_cast<std::size_t>(game) * kMoveBlockSize > blocks.size()) return 1;
    MoveBlock block;
    std::memcpy(block.data(), blocks.data() + kMoveBlockSize * (game - 1), kMoveBlockSize);
    Replay replay;
    PlayedMove m;
    for (int i = 0; i < ply && i < StoredMoveCount(block); ++i)
        if (replay.Play({block[2 * i], block[2 * i + 1]}, m).Any(kUnplayable)) return 1;
    std::printf("%s\n", SfenOf(PositionOf(replay), replay.Ply() + 1).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "pair") == 0) return MakePair(std::atoll(argv[2]), argv[3]);
    if (argc == 5 && std::strcmp(argv[1], "sfen") == 0)
        return PrintSfen(argv[2], std::atoll(argv[3]), std::atoi(argv[4]));
    std::fputs("usage: kumiban-find-bench pair N GAMELIST | sfen GAMELIST N PLY\n", stderr);
    return 2;
}
