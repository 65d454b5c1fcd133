#pragma once
// Game list files and move files for the round trips through the record writers: the samples converted
// in one run, pairs made game by game as a run writes them, and a game of a pair as the export hands it
// to a writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "convert/batch_run.h"
#include "convert/game_files.h"
#include "export/game.h"
#include "export/names.h"
#include "export/replay.h"
#include "tests/legal_games.h"
#include "tests/support.h"

namespace kumiban::test {

struct Pair {
    std::string list, moves;
};

// The samples converted in one run into dir's samples.mix and samples.mKF.
inline Pair ConvertedSamples(const TempDir& dir) {
    GameState state;
    EXPECT_TRUE(RunBatchConversion(SamplesDir() + "/ki2/real*.ki2", dir / "samples.mix", state).converted());
    return {ReadFile(dir / "samples.mix"), ReadFile(dir / "samples.mKF")};
}

// Game n of the pair replayed into `replay`, with its names in `encoding`, as the export hands it on.
inline ExportGame ExportOf(const Pair& pair, std::int32_t n, Encoding encoding, ReplayedGame& replay) {
    ReplayGame(BlockOf(pair.moves, n), replay);
    ExportGame game;
    game.number = n + 1;
    game.entry = EntryOf(pair.list, n);
    game.first = NameIn(game.entry.firstName, encoding).text;
    game.second = NameIn(game.entry.secondName, encoding).text;
    game.replay = &replay;
    return game;
}

inline std::vector<MoveCode> CodesOf(const GeneratedGame& game) {
    std::vector<MoveCode> codes;
    for (const LegalMove& m : game.moves) codes.push_back(CodeOf(m));
    return codes;
}

// A pair written as a run writes one: the name holders and the move block carry over from game to game.
class PairMaker {
public:
    // What a game without moves leaves in its block: the block of the game before, or an end marker at
    // its first slot (as the readers of the other formats store such a game).
    enum class NoMoves { KeepBlock, EndAtFirst };

    // Each game's names are drawn from `names` (UTF-8, cut to 12 bytes), its day from 1 to `days`.
    PairMaker(std::span<const char* const> names, int days, NoMoves noMoves)
        : names_(names), days_(days), noMoves_(noMoves) {}

    // A game of random names, date and result that stores the first 256 of `codes`.
    void Add(const std::vector<MoveCode>& codes, std::mt19937& random) {
        PickName(header_.firstName, random);
        PickName(header_.secondName, random);
        header_.year = 1900 + static_cast<int>(random() % 130);
        header_.month = 1 + static_cast<int>(random() % 12);
        header_.day = 1 + static_cast<int>(random() % days_);
        header_.result = static_cast<GameResult>(random() % 3);
        const std::size_t stored = std::min<std::size_t>(codes.size(), kMaxMoves);
        for (std::size_t i = 0; i < stored; ++i) {
            block_[2 * i] = codes[i][0];
            block_[2 * i + 1] = codes[i][1];
        }
        if (stored < kMaxMoves && (stored || noMoves_ == NoMoves::EndAtFirst)) block_[2 * stored] = 0;
        const GameEntryBytes entry = MakeGameEntry(header_);
        entries_.append(entry.begin(), entry.end());
        moves_.append(block_.begin(), block_.end());
        ++count_;
    }

    Pair Made() const {
        const ListHeader header = MakeListHeader(count_);
        return {std::string(header.begin(), header.end()) + entries_, moves_};
    }

private:
    void PickName(char* holder, std::mt19937& random) const {
        const std::string name = Sjis(names_[random() % names_.size()]).substr(0, 12);
        std::memcpy(holder, name.data(), name.size());
        holder[name.size()] = '\0';
    }

    std::span<const char* const> names_;
    int days_;
    NoMoves noMoves_;
    GameHeader header_;
    MoveBlock block_{};
    std::string entries_, moves_;
    std::int32_t count_ = 0;
};

}  // namespace kumiban::test
