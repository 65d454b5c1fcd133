#include "export/find.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "convert/platform.h"
#include "export/replay.h"

namespace kumiban {
namespace {

constexpr std::int64_t kBatch = 1024;  // games a thread takes at once: 40 KB of entries, 512 KB of blocks

// A Shift-JIS character's bytes by its first: two for a lead byte, else one.
constexpr int WidthAt(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 2 : 1; }

std::string_view NameField(const GameEntryBytes& entry, std::size_t at) {
    const char* name = reinterpret_cast<const char*>(entry.data() + at);
    return {name, strnlen(name, entry_field::NameSize)};
}

unsigned Field16(const GameEntryBytes& entry, std::size_t at) { return entry[at] | entry[at + 1] << 8; }

bool NamesNoMove(const DecodedMove& d) {
    return !d.to.OnBoard() || (d.drop ? d.dropKind < Pawn || d.dropKind > Rook : !d.from.OnBoard());
}

// Whether the game's first `plies` moves can all be played.
bool Playable(const MoveBlock& block, int plies) {
    Replay replay;
    PlayedMove m;
    for (int i = 0; i < plies; ++i)
        if (replay.Play({block[2 * i], block[2 * i + 1]}, m).Any(kUnplayable)) return false;
    return true;
}

}  // namespace

bool NameHolds(std::string_view name, std::string_view text) {
    name = name.substr(0, name.find('\0'));
    if (text.empty()) return true;
    for (std::size_t at = 0; at + text.size() <= name.size(); at += WidthAt(static_cast<unsigned char>(name[at])))
        if (name.compare(at, text.size(), text) == 0) return true;
    return false;
}

bool EntryMeets(const GameQuery& q, const GameEntryBytes& entry) {
    using namespace entry_field;
    if (!q.first.empty() && !NameHolds(NameField(entry, FirstName), q.first)) return false;
    if (!q.second.empty() && !NameHolds(NameField(entry, SecondName), q.second)) return false;
    if (!q.player.empty() && !NameHolds(NameField(entry, FirstName), q.player) &&
        !NameHolds(NameField(entry, SecondName), q.player))
        return false;
    if (q.result && Field16(entry, Result) != static_cast<unsigned>(*q.result)) return false;
    if (q.from || q.to) {
        const GameDate date{static_cast<int>(Field16(entry, Year)), static_cast<int>(Field16(entry, Month)),
                            static_cast<int>(Field16(entry, Day))};
        if ((q.from && date < *q.from) || (q.to && date > *q.to)) return false;
    }
    return true;
}

GamePosition PositionOf(const Replay& replay) { return {replay.board(), replay.hands(), replay.ToMove()}; }

PositionSearch::PositionSearch(const GamePosition& target) : target_(target), start_(InitialPosition()) {
    for (std::size_t i = 0; i < start_.board.size(); ++i) startDiffers_ += start_.board[i] != target_.board[i];
    for (std::size_t i = 0; i < start_.hands.size(); ++i) startDiffers_ += start_.hands[i] != target_.hands[i];
}

// The moves are played on a board of their own as the replay plays them, keeping count of the cells and
// hand counters that differ from the target; only where none does is the game replayed with the rules,
// to see that every move up to there can be played.
int PositionSearch::FirstPly(const MoveBlock& block) const {
    if (startDiffers_ == 0 && target_.toMove == First) return 0;
    Board board = start_.board;
    Hands hands = start_.hands;
    int differs = startDiffers_;
    const auto put = [&](int square, Cell code) {
        differs += (code != target_.board[square]) - (board[square] != target_.board[square]);
        board[square] = code;
    };
    const auto add = [&](int index, int n) {
        differs -= hands[index] != target_.hands[index];
        hands[index] += n;
        differs += hands[index] != target_.hands[index];
    };
    const int stored = StoredMoveCount(block);
    for (int i = 0; i < stored; ++i) {
        const DecodedMove d = DecodeMove({block[2 * i], block[2 * i + 1]});
        if (NamesNoMove(d)) return -1;
        const Side side = SideOfMove(i);
        const int to = d.to.Index();
        if (d.drop) {
            put(to, CodeOf(Piece(d.dropKind), side));
            add(HandIndex(side, d.dropKind), -1);
        } else {
            const Cell piece = board[d.from.Index()];
            put(d.from.Index(), Empty);
            if (const Cell kind = KindOf(board[to])) add(HandIndex(side, kind), 1);
            put(to, d.promote ? PromotedOf(piece) : piece);
        }
        if (differs != 0 || SideOfMove(i + 1) != target_.toMove) continue;
        // Every move up to here played as the replay plays it, or the game ends before the position.
        return Playable(block, i + 1) ? i + 1 : -1;
    }
    return -1;
}

bool StartsWith(const MoveBlock& block, std::span<const MoveCode> moves) {
    const int n = static_cast<int>(moves.size());
    if (n > StoredMoveCount(block)) return false;
    for (int i = 0; i < n; ++i)
        if (block[2 * i] != moves[i][0] || block[2 * i + 1] != moves[i][1]) return false;
    return Playable(block, n);
}

namespace {

// The search of the files, batch by batch: threads take the next batch, look at its games and leave
// what they found in the batch's slot of a ring; the calling thread hands the batches back in order.
class Search {
public:
    Search(DumpSource& list, DumpSource& moves, const GameQuery& q, const FindOptions& o, std::int64_t count)
        : list_(list), moves_(moves), query_(q), options_(o), count_(count),
          batches_((count + kBatch - 1) / kBatch) {
        if (q.position) position_.emplace(*q.position);
    }

    FindResult Run(const FindHooks& hooks) {
        FindResult result;
        result.count = count_;
        int threads = options_.threads > 0 ? options_.threads : static_cast<int>(std::thread::hardware_concurrency());
        threads = static_cast<int>(std::clamp<std::int64_t>(threads, 1, std::min<std::int64_t>(batches_, 64)));
        slots_.resize(static_cast<std::size_t>(threads) * 4);
        // The calling thread hands the batches back; with one thread, or when none can be started, it
        // looks at them itself.
        std::vector<std::thread> workers;
        try {
            for (int t = 0; t < threads && threads > 1; ++t) workers.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // As many as could be started.
        }
        const bool alone = workers.empty();
        Buffers buffers;
        for (std::int64_t b = 0; b < batches_; ++b) {
            Slot& slot = slots_[static_cast<std::size_t>(b) % slots_.size()];
            if (alone) {
                Look(b, slot, buffers);
            } else {
                std::unique_lock lock(mutex_);
                done_.wait(lock, [&] { return slot.done; });
            }
            if (slot.stop != FindResult::Done) {
                result.stop = slot.stop;
                result.detail = slot.detail;
                break;
            }
            std::vector<FoundGame> found;
            found.swap(slot.found);
            {
                std::lock_guard lock(mutex_);
                slot.done = false;
                ++emitted_;
            }
            free_.notify_all();
            for (const FoundGame& game : found)
                if (hooks.found) hooks.found(game);
            result.found += static_cast<std::int64_t>(found.size());
            if (hooks.progress && !hooks.progress(std::min(count_, (b + 1) * kBatch), count_)) {
                result.stop = FindResult::Cancelled;
                break;
            }
        }
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        free_.notify_all();
        for (std::thread& t : workers) t.join();
        return result;
    }

private:
    struct Slot {
        std::vector<FoundGame> found;
        FindResult::Stop stop = FindResult::Done;
        std::string detail;
        bool done = false;
    };
    struct Buffers {
        std::vector<GameEntryBytes> entries = std::vector<GameEntryBytes>(kBatch);
        std::vector<MoveBlock> blocks = std::vector<MoveBlock>(kBatch);
        std::vector<int> chosen;
    };

    void Work() {
        Buffers buffers;
        for (;;) {
            std::int64_t b;
            {
                std::unique_lock lock(mutex_);
                free_.wait(lock, [&] { return stopping_ || claimed_ - emitted_ < static_cast<std::int64_t>(slots_.size()); });
                if (stopping_ || claimed_ >= batches_) return;
                b = claimed_++;
            }
            Slot& slot = slots_[static_cast<std::size_t>(b) % slots_.size()];
            Look(b, slot, buffers);
            {
                std::lock_guard lock(mutex_);
                slot.done = true;
            }
            done_.notify_all();
        }
    }

    // The games of batch b that meet the query, into its slot.
    void Look(std::int64_t b, Slot& slot, Buffers& buf) {
        slot.found.clear();
        slot.stop = FindResult::Done;
        const std::int64_t first = b * kBatch, n = std::min(kBatch, count_ - first);
        if (!list_.ReadAt(kListHeaderSize + kGameEntrySize * first, buf.entries.data(), kGameEntrySize * n, slot.detail)) {
            slot.stop = FindResult::ListUnreadable;
            return;
        }
        buf.chosen.clear();
        for (int i = 0; i < n; ++i)
            if (EntryMeets(query_, buf.entries[i])) buf.chosen.push_back(i);
        if (buf.chosen.empty()) return;
        const bool blocks = query_.NeedsMoves() || options_.moveCounts;
        if (blocks && !ReadBlocks(first, buf, slot)) return;
        for (int i : buf.chosen) {
            FoundGame game;
            game.number = first + i + 1;
            game.entry = buf.entries[i];
            if (blocks) {
                const MoveBlock& block = buf.blocks[i];
                if (!query_.moves.empty() && !StartsWith(block, query_.moves)) continue;
                if (position_ && (game.ply = position_->FirstPly(block)) < 0) continue;
                game.moves = StoredMoveCount(block);
            }
            slot.found.push_back(game);
        }
    }

    // The blocks of the chosen games: the span from the first to the last in one read when they are
    // many, else one by one.
    bool ReadBlocks(std::int64_t first, Buffers& buf, Slot& slot) {
        const auto read = [&](int from, int games) {
            if (moves_.ReadAt(static_cast<std::int64_t>(kMoveBlockSize) * (first + from), buf.blocks[from].data(),
                              kMoveBlockSize * games, slot.detail))
                return true;
            slot.stop = FindResult::MovesUnreadable;
            return false;
        };
        const int low = buf.chosen.front(), high = buf.chosen.back();
        if (buf.chosen.size() * 8 >= static_cast<std::size_t>(high - low + 1)) return read(low, high - low + 1);
        for (int i : buf.chosen)
            if (!read(i, 1)) return false;
        return true;
    }

    DumpSource &list_, &moves_;
    const GameQuery& query_;
    const FindOptions& options_;
    std::optional<PositionSearch> position_;
    const std::int64_t count_, batches_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable free_, done_;
    std::int64_t claimed_ = 0, emitted_ = 0;
    bool stopping_ = false;
};

// A file read back under a shared lock, for the search's threads.
class LockedSource : public DumpSource {
public:
    SystemError Open(const std::string& path) { return file_.Open(path); }
    std::int64_t Size() const override { return file_.Size(); }
    bool ReadAt(std::int64_t offset, void* bytes, std::size_t size, std::string& error) override {
        const SystemError failed = file_.ReadAt(offset, bytes, size);
        if (failed) error = DescribeError(failed);
        return !failed;
    }

private:
    SharedFile file_;
};

}  // namespace

FindResult FindGames(DumpSource& list, DumpSource& moves, const GameQuery& query, const FindOptions& options,
                     const FindHooks& hooks) {
    FindResult result;
    ListHeader header{};
    const std::int64_t listSize = list.Size();
    if (listSize >= static_cast<std::int64_t>(kListHeaderSize) &&
        !list.ReadAt(0, header.data(), header.size(), result.detail))
        return result.stop = FindResult::ListUnreadable, result;
    const std::int64_t count = ListCount(header);
    if (!PairSizesFit(listSize, moves.Size(), count, result.detail)) return result.stop = FindResult::DoNotFit, result;
    if (count <= 0) return result;
    Search search(list, moves, query, options, count);
    return search.Run(hooks);
}

FindResult FindGamesIn(const std::string& listPath, const GameQuery& query, const FindOptions& options,
                       const FindHooks& hooks) {
    FindResult result;
    if (listPath.size() < 2) {
        result.stop = FindResult::ListUnreadable;
        result.detail = DisplayPath(listPath) + ": no move file can be named after it (too short)";
        return result;
    }
    const std::string movePath = MoveFilePath(listPath);
    const std::string listName = "the game list file " + DisplayPath(listPath);
    const std::string moveName = "the move file " + DisplayPath(movePath);
    LockedSource list, moves;
    if (const SystemError e = list.Open(listPath))
        return {FindResult::ListUnreadable, "cannot read " + listName + ": " + DescribeError(e)};
    if (const SystemError e = moves.Open(movePath))
        return {FindResult::MovesUnreadable, "cannot read " + moveName + ": " + DescribeError(e)};
    result = FindGames(list, moves, query, options, hooks);
    switch (result.stop) {
        case FindResult::Done:
        case FindResult::Cancelled: break;
        case FindResult::DoNotFit:
            result.detail = DisplayPath(listPath) + " and " + DisplayPath(movePath) + " do not fit together: " + result.detail;
            break;
        case FindResult::ListUnreadable: result.detail = "cannot read " + listName + ": " + result.detail; break;
        case FindResult::MovesUnreadable: result.detail = "cannot read " + moveName + ": " + result.detail; break;
    }
    return result;
}

}  // namespace kumiban
