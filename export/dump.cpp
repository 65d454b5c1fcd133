#include "export/dump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "export/move_replay.h"
#include "convert/transcode.h"
#include "convert/game_files.h"

namespace kumiban {
namespace {

constexpr std::int64_t kGamesAtOnce = 256;  // 10 KB of entries, 128 KB of move blocks

// A name ends at its first NUL within its field.
void AppendName(std::string& out, std::string_view name) {
    out += '"';
    for (char c : ShiftJisAsUtf8(name)) {
        if (c == '"' || c == '\\') out += '\\';
        if ((c >= 0 && c < 0x20) || c == 0x7F) out += "\xEF\xBF\xBD";
        else out += c;
    }
    out += '"';
}

void AppendHeader(std::string& out, std::int64_t number, const GameEntry& entry, int moves) {
    static constexpr const char* kResult[3] = {"none", "first-won", "second-won"};
    char text[96];
    std::snprintf(text, sizeof text, "#%lld date=%04u-%02u-%02u result=", static_cast<long long>(number), entry.year,
                  entry.month, entry.day);
    out += text;
    out += entry.result < 3 ? kResult[entry.result] : std::to_string(entry.result);
    out += " moves=" + std::to_string(moves) + " first=";
    AppendName(out, entry.firstName);
    out += " second=";
    AppendName(out, entry.secondName);
    out += '\n';
}

// The text of one game; the faults of its moves, or'ed.
unsigned AppendGame(std::string& out, std::int64_t number, const GameEntry& entry, const MoveBlock& block, bool usi) {
    const int moves = StoredMoveCount(block);
    AppendHeader(out, number, entry, moves);
    MoveReplay replay;
    unsigned faults = 0;
    for (int slot = 0; slot < moves; ++slot) {
        char index[16];
        std::snprintf(index, sizeof index, "%3d ", slot + 1);
        out += index;
        faults |= replay.Write({block[2 * slot], block[2 * slot + 1]}, slot, usi, out);
        out += '\n';
    }
    return faults;
}

}  // namespace

bool BytesSource::ReadAt(std::int64_t offset, void* bytes, std::size_t size, std::string& error) {
    if (offset < 0 || offset > Size() || size > static_cast<std::size_t>(Size() - offset)) {
        error = "it ends before byte " + std::to_string(offset + static_cast<std::int64_t>(size));
        return false;
    }
    std::memcpy(bytes, bytes_.data() + offset, size);
    return true;
}

DumpResult DumpGames(DumpSource& list, DumpSource& moves, DumpOptions options,
                     const std::function<void(std::string_view)>& write) {
    DumpResult result;
    ListHeader header{};
    const std::int64_t listSize = list.Size();
    if (listSize >= static_cast<std::int64_t>(kListHeaderSize) &&
        !list.ReadAt(0, header.data(), header.size(), result.detail))
        return result.stop = DumpResult::ListUnreadable, result;
    const std::int64_t count = ListCount(header);
    if (!PairSizesFit(listSize, moves.Size(), count, result.detail)) return result.stop = DumpResult::DoNotFit, result;

    std::vector<GameEntryBytes> entries;
    std::vector<MoveBlock> blocks;
    std::string text;
    for (std::int64_t first = 0; first < count; first += kGamesAtOnce) {
        const std::int64_t n = std::min(kGamesAtOnce, count - first);
        entries.resize(static_cast<std::size_t>(n));
        blocks.resize(static_cast<std::size_t>(n));
        if (!list.ReadAt(kListHeaderSize + kGameEntrySize * first, entries.data(), kGameEntrySize * n, result.detail))
            return result.stop = DumpResult::ListUnreadable, result;
        if (!moves.ReadAt(kMoveBlockSize * first, blocks.data(), kMoveBlockSize * n, result.detail))
            return result.stop = DumpResult::MovesUnreadable, result;
        for (std::int64_t i = 0; i < n; ++i) {
            text.clear();
            const bool faulty =
                AppendGame(text, first + i + 1, ReadGameEntry(entries[i]), blocks[i], options.usi) != 0;
            ++result.games;
            result.faultyGames += faulty;
            if (faulty || !options.check) write(text);
        }
    }
    return result;
}

}  // namespace kumiban
