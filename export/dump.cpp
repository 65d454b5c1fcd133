#include "export/dump.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "convert/game_files.h"
#include "convert/transcode.h"
#include "export/ki2_writer.h"
#include "export/replay.h"
#include "export/text.h"
#include "export/usi_writer.h"

namespace kumiban {
namespace {

constexpr std::int64_t kGamesAtOnce = 256;  // 10 KB of entries, 128 KB of move blocks

// A name ends at its first NUL within its field. A name of ASCII alone is its own UTF-8.
void AppendName(std::string& out, std::string_view name) {
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; });
    out += '"';
    for (char c : ascii ? std::string(name) : ShiftJisAsUtf8(name)) {
        if (c == '"' || c == '\\') out += '\\';
        if ((c >= 0 && c < 0x20) || c == 0x7F) out += "\xEF\xBF\xBD";
        else out += c;
    }
    out += '"';
}

// The number's digits, at least `width` of them.
void AppendNumber(std::string& out, long long n, int width = 1) {
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    if (end - digits < width) out.append(static_cast<std::size_t>(width - (end - digits)), '0');
    out.append(digits, static_cast<std::size_t>(end - digits));
}

}  // namespace

void AppendGameHeader(std::string& out, std::int64_t number, const GameEntry& entry, int moves) {
    static constexpr std::string_view kResult[3] = {"none", "first-won", "second-won"};
    out += '#';
    AppendNumber(out, number);
    out += " date=";
    AppendNumber(out, entry.year, 4);
    out += '-';
    AppendNumber(out, entry.month, 2);
    out += '-';
    AppendNumber(out, entry.day, 2);
    out += " result=";
    if (entry.result < 3) out += kResult[entry.result];
    else AppendNumber(out, entry.result);
    out += " moves=";
    AppendNumber(out, moves);
    out += " first=";
    AppendName(out, entry.firstName);
    out += " second=";
    AppendName(out, entry.secondName);
}

namespace {

// A move in KI2 with its source: ▲７六歩(77), △同　歩(34), ▲５五角打, ▲２三歩成(24), ▲２四歩不成(25).
void AppendKi2Move(std::string& out, const PlayedMove& m, const MoveWords& w) {
    AppendKi2SquareAndPiece(out, m, w);
    if (m.Drop()) {
        out += w.drop.view();
        if (m.promote) out += w.promote.view();
        return;
    }
    if (m.promote) out += w.promote.view();
    else if (m.couldPromote) out += w.noPromote.view();
    const char source[4] = {'(', static_cast<char>('0' + m.from.File()), static_cast<char>('0' + m.from.Rank()), ')'};
    out.append(source, 4);
}

// "? " and the reasons, in the order of the faults.
void AppendReasons(std::string& out, Faults faults) {
    const char* separator = "? ";
    for (int f = 0; f <= static_cast<int>(Fault::KingLeftAttacked); ++f)
        if (faults.Has(Fault(f))) {
            out += separator;
            out += Reason(Fault(f));
            separator = ", ";
        }
}

// One move of the dump: an unreadable code as invalid[XX,YY] (its two bytes in hex), any other as it was
// played, with what the rules say against it; its faults.
Faults AppendMove(std::string& out, Replay& replay, MoveCode code, bool usi) {
    const MoveWords& w = MoveWordsIn(Encoding::Utf8);
    if (!usi) out += w.mark[replay.ToMove()].view();
    PlayedMove m;
    const Faults faults = replay.Play(code, m);
    if (faults.Any(kUnreadable)) {
        char text[24];
        std::snprintf(text, sizeof text, "invalid[%02X,%02X]", code[0], code[1]);
        out += text;
        return faults;
    }
    if (usi) AppendUsiMove(out, m);
    else AppendKi2Move(out, m, w);
    if (!faults.Empty()) AppendReasons(out, faults);
    return faults;
}

// The text of one game; whether a move of it is unreadable or against the rules.
bool AppendGame(std::string& out, std::int64_t number, const GameEntry& entry, const MoveBlock& block, bool usi) {
    const int moves = StoredMoveCount(block);
    AppendGameHeader(out, number, entry, moves);
    out += '\n';
    Replay replay;
    bool faulty = false;
    for (int slot = 0; slot < moves; ++slot) {
        char index[16];
        std::snprintf(index, sizeof index, "%3d ", slot + 1);
        out += index;
        faulty |= !AppendMove(out, replay, {block[2 * slot], block[2 * slot + 1]}, usi).Empty();
        out += '\n';
    }
    return faulty;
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

bool LockedFile::ReadAt(std::int64_t offset, void* bytes, std::size_t size, std::string& error) {
    const SystemError failed = file_.ReadAt(offset, bytes, size);
    if (failed) error = DescribeError(failed);
    return !failed;
}

PairNames::Unopened PairNames::Open(const std::string& listPath, LockedFile& list, LockedFile& moves,
                                    std::string& message) {
    listPath_ = listPath;
    if (listPath.size() < 2)
        return message = DisplayPath(listPath) + ": no move file can be named after it (too short)", List;
    movePath_ = MoveFilePath(listPath);
    if (const SystemError e = list.Open(listPath)) return message = CannotRead(true, DescribeError(e)), List;
    if (const SystemError e = moves.Open(movePath_)) return message = CannotRead(false, DescribeError(e)), Moves;
    return None;
}

std::string PairNames::DoNotFit(std::string_view detail) const {
    return DisplayPath(listPath_) + " and " + DisplayPath(movePath_) + " do not fit together: " + std::string(detail);
}

std::string PairNames::CannotRead(bool list, std::string_view detail) const {
    return (list ? "cannot read the game list file " + DisplayPath(listPath_)
                 : "cannot read the move file " + DisplayPath(movePath_)) +
           ": " + std::string(detail);
}

std::optional<std::int64_t> PairCount(DumpSource& list, DumpSource& moves, bool& unreadable, std::string& detail) {
    ListHeader header{};
    const std::int64_t listSize = list.Size();
    unreadable =
        listSize >= static_cast<std::int64_t>(kListHeaderSize) && !list.ReadAt(0, header.data(), header.size(), detail);
    if (unreadable) return std::nullopt;
    const std::int64_t count = ListCount(header);
    if (!PairSizesFit(listSize, moves.Size(), count, detail)) return std::nullopt;
    return count;
}

DumpResult DumpGames(DumpSource& list, DumpSource& moves, DumpOptions options,
                     const std::function<void(std::string_view)>& write) {
    DumpResult result;
    bool unreadable = false;
    const std::optional<std::int64_t> games = PairCount(list, moves, unreadable, result.detail);
    if (!games) return result.stop = unreadable ? DumpResult::ListUnreadable : DumpResult::DoNotFit, result;
    const std::int64_t count = *games;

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
            const bool faulty = AppendGame(text, first + i + 1, ReadGameEntry(entries[i]), blocks[i], options.usi);
            ++result.games;
            result.faultyGames += faulty;
            if (faulty || !options.check) write(text);
        }
    }
    return result;
}

}  // namespace kumiban
