#include "export/pair_reader.h"

#include <algorithm>
#include <cstring>

namespace kumiban {

bool PairReader::Open(const std::string& listPath, std::string& error) {
    listPath_ = listPath;
    if (listPath.size() < 2) {
        error = DisplayPath(listPath) + ": no move file can be named after it (too short)";
        return false;
    }
    movePath_ = MoveFilePath(listPath);
    if (const SystemError e = list_.Open(listPath)) {
        error = "cannot read the game list file " + DisplayPath(listPath) + ": " + DescribeError(e);
        return false;
    }
    if (const SystemError e = moves_.Open(movePath_)) {
        error = "cannot read the move file " + DisplayPath(movePath_) + ": " + DescribeError(e);
        return false;
    }
    ListHeader header{};
    std::int64_t count = 0;
    if (list_.Size() >= static_cast<std::int64_t>(kListHeaderSize)) {
        if (const SystemError e = list_.ReadAt(0, header.data(), header.size())) {
            error = "cannot read the game list file " + DisplayPath(listPath) + ": " + DescribeError(e);
            return false;
        }
        count = ListCount(header);
    }
    std::string problem;
    if (!PairSizesFit(list_.Size(), moves_.Size(), count, problem)) {
        error = DisplayPath(listPath) + " and " + DisplayPath(movePath_) + " do not fit together: " + problem;
        return false;
    }
    count_ = count;
    return true;
}

bool PairReader::Read(std::int64_t n, GameEntryBytes& entry, MoveBlock& block, std::string& error) {
    if (n < first_ || n >= first_ + held_) {
        const std::int64_t games = std::min<std::int64_t>(kBatch, count_ - n);
        if (const SystemError e =
                list_.ReadAt(kListHeaderSize + kGameEntrySize * n, entries_.data(), kGameEntrySize * games)) {
            error = "cannot read the game list file " + DisplayPath(listPath_) + ": " + DescribeError(e);
            return false;
        }
        if (const SystemError e =
                moves_.ReadAt(static_cast<std::int64_t>(kMoveBlockSize) * n, blocks_.data(), kMoveBlockSize * games)) {
            error = "cannot read the move file " + DisplayPath(movePath_) + ": " + DescribeError(e);
            return false;
        }
        first_ = n;
        held_ = games;
    }
    const std::int64_t i = n - first_;
    std::memcpy(entry.data(), entries_.data() + kGameEntrySize * i, kGameEntrySize);
    std::memcpy(block.data(), blocks_.data() + kMoveBlockSize * i, kMoveBlockSize);
    return true;
}

}  // namespace kumiban
