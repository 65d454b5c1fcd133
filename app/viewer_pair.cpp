#include "app/viewer_pair.h"

GamePair::Opened GamePair::Open(const std::string& listPath) {
    listPath_ = listPath;
    if (listPath.size() < 2) return {Failure::ListUnreadable, "no move file can be named after it (too short)"};
    movePath_ = kumiban::MoveFilePath(listPath);
    if (const kumiban::SystemError e = list_.Open(listPath))
        return {Failure::ListUnreadable, kumiban::DescribeError(e)};
    if (const kumiban::SystemError e = moves_.Open(movePath_))
        return {Failure::MovesUnreadable, kumiban::DescribeError(e)};
    Opened opened;
    bool unreadable = false;
    const std::optional<std::int64_t> count = kumiban::PairCount(list_, moves_, unreadable, opened.detail);
    if (!count) return opened.failure = unreadable ? Failure::ListUnreadable : Failure::DoNotFit, opened;
    count_ = static_cast<std::int32_t>(*count);
    list_.LetGo();
    moves_.LetGo();
    return opened;
}

bool GamePair::ReadEntries(std::int64_t first, std::int64_t n, kumiban::GameEntryBytes* entries, std::string& error) {
    return list_.ReadAt(std::int64_t(kumiban::kListHeaderSize) + std::int64_t(kumiban::kGameEntrySize) * first, entries,
                        kumiban::kGameEntrySize * std::size_t(n), error);
}

bool GamePair::ReadBlocks(std::int64_t first, std::int64_t n, kumiban::MoveBlock* blocks, std::string& error) {
    return moves_.ReadAt(std::int64_t(kumiban::kMoveBlockSize) * first, blocks,
                         kumiban::kMoveBlockSize * std::size_t(n), error);
}
