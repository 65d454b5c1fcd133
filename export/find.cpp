#include "export/find.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "convert/platform.h"
#include "export/replay.h"

namespace kumiban {
namespace {

// Games a thread takes at once: those whose moves are searched (40 KB of entries, 512 KB of blocks), and
// those of a search of the entries alone (160 KB of entries, and the blocks of the games found). Move
// blocks are read at most kWindow at a time.
constexpr std::int64_t kMovesBatch = 1024, kEntriesBatch = 4096, kWindow = 1024;

// A Shift-JIS character's bytes by its first: two for a lead byte, else one.
constexpr auto kWidth = [] {
    std::array<std::uint8_t, 256> width{};
    for (int b = 0; b < 256; ++b) width[b] = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 2 : 1;
    return width;
}();

// A text that names must hold, made ready once for every entry. The name field (12 bytes, then the
// entry's zero bytes) is first looked at for the text's first two bytes anywhere, which takes no walk;
// only where they stand is it walked character by character up to its first NUL.
class FieldText {
public:
    explicit FieldText(const std::string& text)
        : text_(text),
          any_(text.empty()),
          none_(text.size() > entry_field::NameSize || text.find('\0') != std::string::npos) {}

    bool In(const GameEntryBytes& entry, std::size_t at) const {
        if (any_ || none_) return any_;
        const std::uint8_t* name = entry.data() + at;
        const std::size_t size = text_.size();
        const auto* text = reinterpret_cast<const std::uint8_t*>(text_.data());
        const std::uint8_t second = size > 1 ? text[1] : 0;
        bool seen = false;
        for (std::size_t i = 0; i + size <= entry_field::NameSize; ++i)
            seen |= (name[i] == text[0]) & (size == 1 || name[i + 1] == second);
        if (!seen) return false;
        for (std::size_t i = 0; name[i] != 0 && i + size <= entry_field::NameSize; i += kWidth[name[i]])
            if (name[i] == text[0] && std::memcmp(name + i, text, size) == 0) return true;
        return false;
    }

private:
    std::string text_;
    bool any_, none_;
};

unsigned Field16(const GameEntryBytes& entry, std::size_t at) { return entry[at] | entry[at + 1] << 8; }

// The conditions on an entry, made ready once.
class EntryFilter {
public:
    explicit EntryFilter(const GameQuery& q) : q_(q), first_(q.first), second_(q.second), player_(q.player) {}

    bool Meets(const GameEntryBytes& entry) const {
        using namespace entry_field;
        if (!first_.In(entry, FirstName) || !second_.In(entry, SecondName)) return false;
        if (!player_.In(entry, FirstName) && !player_.In(entry, SecondName)) return false;
        if (q_.result && Field16(entry, Result) != static_cast<unsigned>(*q_.result)) return false;
        if (q_.from || q_.to) {
            const GameDate date{static_cast<int>(Field16(entry, Year)), static_cast<int>(Field16(entry, Month)),
                                static_cast<int>(Field16(entry, Day))};
            if ((q_.from && date < *q_.from) || (q_.to && date > *q_.to)) return false;
        }
        return true;
    }

private:
    const GameQuery& q_;
    FieldText first_, second_, player_;
};

// A code that names no square, or no kind to drop: the replay plays nothing of it and ends there.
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

bool EntryMeets(const GameQuery& q, const GameEntryBytes& entry) { return EntryFilter(q).Meets(entry); }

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

// A file read back under a shared lock, for the search's threads. Each thread but the calling one can
// read through a handle of its own (reads through one handle from many threads at once wait on one
// another: a search that reads a block for each game found makes thousands of them).
class LockedSource : public LockedFile {
public:
    // Room for the threads' handles, made before the threads start.
    void Expect(int threads) { of_.assign(static_cast<std::size_t>(threads), nullptr); }
    // Called on the thread itself: its handle, opened the first time, or this one where none can be.
    DumpSource& Of(int thread) {
        DumpSource*& own = of_[static_cast<std::size_t>(thread)];
        if (own) return *own;
        own = this;
        if (thread == 0) return *own;
        auto again = std::make_unique<LockedSource>();
        if (!again->file_.OpenAgain(file_)) own = (others_[thread] = std::move(again)).get();
        return *own;
    }

private:
    std::vector<DumpSource*> of_;
    std::unique_ptr<LockedSource> others_[64];  // one a thread, each set by its thread alone
};

// The search of the files, batch by batch: threads take the next batch, look at its games and leave
// what they found in the batch's slot of a ring; the calling thread takes batches too, and hands them
// back in order. Each batch wakes the calling thread only when it waits for that one, and the calling
// thread wakes a worker only when the ring was full: a batch of names costs less than a wakeup.
class Search {
public:
    Search(DumpSource& list, DumpSource& moves, LockedSource* lockedMoves, const GameQuery& q, const FindOptions& o,
           const FindHooks& hooks, std::int64_t count)
        : list_(list),
          moves_(moves),
          lockedMoves_(lockedMoves),
          query_(q),
          options_(o),
          hooks_(hooks),
          filter_(q),
          count_(count),
          batch_(q.NeedsMoves() ? kMovesBatch : kEntriesBatch),
          batches_((count + batch_ - 1) / batch_) {
        if (q.position) position_.emplace(*q.position);
    }

    FindResult Run() {
        FindResult result;
        result.count = count_;
        const int threads = Threads();
        slots_.resize(static_cast<std::size_t>(threads) * 8);
        if (lockedMoves_) lockedMoves_->Expect(threads);
        // The buffers of every thread in one allocation each, touched only by the thread that uses them:
        // a thread that frees its own on leaving would make every core of the process drop its mappings.
        entries_ = std::make_unique_for_overwrite<GameEntryBytes[]>(static_cast<std::size_t>(batch_ * threads));
        chosen_ = std::make_unique_for_overwrite<int[]>(static_cast<std::size_t>(batch_ * threads));
        if (query_.NeedsMoves() || options_.moveCounts)
            blocks_ = std::make_unique_for_overwrite<MoveBlock[]>(static_cast<std::size_t>(kWindow * threads));
        // One thread starts the others and works beside them, while the calling thread works already:
        // starting a thread can take as long as a batch of names on a busy machine.
        std::vector<std::thread> workers;
        try {
            if (threads > 1) workers.emplace_back([this, threads] { StartAndWork(threads); });
        } catch (const std::system_error&) {
            // The calling thread works alone.
        }
        for (std::int64_t next = 0; next < batches_; ++next) {
            Slot& slot = SlotOf(next);
            Take(next);
            if (slot.stop != FindResult::Done) {
                result.stop = slot.stop;
                result.detail = slot.detail;
                break;
            }
            std::size_t at = 0;
            for (std::size_t k = 0; k < slot.found.size(); ++k) {
                FoundGame& game = slot.found[k];
                game.text = std::string_view(slot.text).substr(at, slot.ends[k] - at);
                at = slot.ends[k];
                if (hooks_.found) hooks_.found(game);
            }
            result.found += static_cast<std::int64_t>(slot.found.size());
            bool wake;
            {
                std::lock_guard lock(mutex_);
                slot.done = false;
                ++emitted_;
                wake = workersWaiting_ > 0;
            }
            if (wake) free_.notify_one();  // one batch more may be taken, by any of them
            if (hooks_.progress && !hooks_.progress(std::min(count_, (next + 1) * batch_), count_)) {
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
    // What one batch found, its room kept for the batches after it: the games, and the texts described of
    // them one after another in one string (ends: where each ends), so that no game has memory of its own
    // to be freed on another thread than the one that made it.
    struct Slot {
        std::vector<FoundGame> found;
        std::string text;
        std::vector<std::size_t> ends;
        FindResult::Stop stop = FindResult::Done;
        std::string detail;
        bool done = false;
    };

    // As many threads as asked for; by default one a core, and no more than one for every 4 MB to read:
    // a thread started costs more than it saves on less.
    int Threads() const {
        const std::int64_t bytes = count_ * (kGameEntrySize + (query_.NeedsMoves() ? kMoveBlockSize : 0));
        const std::int64_t cores = std::max(1u, std::thread::hardware_concurrency());
        const std::int64_t wanted = options_.threads > 0 ? options_.threads : std::min(cores, bytes / (4 << 20) + 1);
        return static_cast<int>(std::clamp<std::int64_t>(std::min(wanted, batches_), 1, 64));
    }

    Slot& SlotOf(std::int64_t b) { return slots_[static_cast<std::size_t>(b) % slots_.size()]; }

    // Until batch `next` is done, the calling thread takes the next batch not taken, or waits.
    void Take(std::int64_t next) {
        for (;;) {
            std::int64_t b;
            {
                std::unique_lock lock(mutex_);
                if (SlotOf(next).done) return;
                if (claimed_ >= batches_ || claimed_ - emitted_ >= static_cast<std::int64_t>(slots_.size())) {
                    waitingFor_ = next;
                    done_.wait(lock, [&] { return SlotOf(next).done; });
                    waitingFor_ = -1;
                    return;
                }
                b = claimed_++;
            }
            Look(b, SlotOf(b), 0);
            std::lock_guard lock(mutex_);
            SlotOf(b).done = true;
        }
    }

    void StartAndWork(int threads) {
        std::vector<std::thread> others;
        try {
            for (int t = 2; t < threads; ++t) others.emplace_back([this, t] { Work(t); });
        } catch (const std::system_error&) {
            // As many as could be started.
        }
        Work(1);
        for (std::thread& t : others) t.join();
    }

    void Work(int thread) {
        for (;;) {
            std::int64_t b;
            {
                std::unique_lock lock(mutex_);
                const auto free = [&] {
                    return stopping_ || claimed_ - emitted_ < static_cast<std::int64_t>(slots_.size());
                };
                if (!free()) {
                    ++workersWaiting_;
                    free_.wait(lock, free);
                    --workersWaiting_;
                }
                if (stopping_ || claimed_ >= batches_) return;
                b = claimed_++;
            }
            Look(b, SlotOf(b), thread);
            bool wake;
            {
                std::lock_guard lock(mutex_);
                SlotOf(b).done = true;
                wake = waitingFor_ == b;
            }
            if (wake) done_.notify_one();
        }
    }

    // The games of batch b that meet the query, into its slot, with the buffers of the thread. The blocks
    // of the games whose entries meet it are read a window at a time when they are many, else one by one.
    void Look(std::int64_t b, Slot& slot, int thread) {
        slot.found.clear();
        slot.text.clear();
        slot.ends.clear();
        slot.stop = FindResult::Done;
        GameEntryBytes* entries = entries_.get() + batch_ * thread;
        int* chosen = chosen_.get() + batch_ * thread;
        MoveBlock* blocks = blocks_ ? blocks_.get() + kWindow * thread : nullptr;
        const std::int64_t first = b * batch_, n = std::min(batch_, count_ - first);
        if (!list_.ReadAt(kListHeaderSize + kGameEntrySize * first, entries, kGameEntrySize * n, slot.detail)) {
            slot.stop = FindResult::ListUnreadable;
            return;
        }
        int chosenCount = 0;
        for (int i = 0; i < n; ++i)
            if (filter_.Meets(entries[i])) chosen[chosenCount++] = i;
        if (chosenCount == 0) return;
        const int last = chosen[chosenCount - 1];
        const bool dense = chosenCount * 8 >= last - chosen[0] + 1;
        int window = -1, held = 0;  // the blocks of games window .. window + held are in `blocks`
        for (int k = 0; k < chosenCount; ++k) {
            const int i = chosen[k];
            FoundGame game;
            game.number = first + i + 1;
            game.entry = entries[i];
            if (blocks) {
                if (i >= window + held) {
                    window = i;
                    held = dense ? static_cast<int>(std::min<std::int64_t>(kWindow, last - i + 1)) : 1;
                    DumpSource& moves = lockedMoves_ ? lockedMoves_->Of(thread) : moves_;
                    if (!moves.ReadAt(static_cast<std::int64_t>(kMoveBlockSize) * (first + i), blocks,
                                      kMoveBlockSize * held, slot.detail)) {
                        slot.stop = FindResult::MovesUnreadable;
                        return;
                    }
                }
                const MoveBlock& block = blocks[i - window];
                if (!query_.moves.empty() && !StartsWith(block, query_.moves)) continue;
                if (position_ && (game.ply = position_->FirstPly(block)) < 0) continue;
                game.moves = StoredMoveCount(block);
            }
            if (hooks_.describe) hooks_.describe(game, slot.text);
            slot.ends.push_back(slot.text.size());
            slot.found.push_back(game);
        }
    }

    DumpSource &list_, &moves_;
    LockedSource* lockedMoves_;  // moves_, with a handle for each thread; null for other sources
    const GameQuery& query_;
    const FindOptions& options_;
    const FindHooks& hooks_;
    EntryFilter filter_;
    std::optional<PositionSearch> position_;
    const std::int64_t count_, batch_, batches_;
    std::unique_ptr<GameEntryBytes[]> entries_;
    std::unique_ptr<int[]> chosen_;
    std::unique_ptr<MoveBlock[]> blocks_;  // kWindow a thread
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable free_, done_;
    std::int64_t claimed_ = 0, emitted_ = 0, waitingFor_ = -1;
    int workersWaiting_ = 0;
    bool stopping_ = false;
};

FindResult Find(DumpSource& list, DumpSource& moves, LockedSource* lockedMoves, const GameQuery& query,
                const FindOptions& options, const FindHooks& hooks) {
    FindResult result;
    bool unreadable = false;
    const std::optional<std::int64_t> count = PairCount(list, moves, unreadable, result.detail);
    if (!count) return result.stop = unreadable ? FindResult::ListUnreadable : FindResult::DoNotFit, result;
    if (*count <= 0) return result;
    Search search(list, moves, lockedMoves, query, options, hooks, *count);
    return search.Run();
}

}  // namespace

FindResult FindGames(DumpSource& list, DumpSource& moves, const GameQuery& query, const FindOptions& options,
                     const FindHooks& hooks) {
    return Find(list, moves, nullptr, query, options, hooks);
}

FindResult FindGamesIn(const std::string& listPath, const GameQuery& query, const FindOptions& options,
                       const FindHooks& hooks) {
    PairNames names;
    LockedSource list, moves;
    FindResult result;
    if (const PairNames::Unopened unopened = names.Open(listPath, list, moves, result.detail)) {
        result.stop = unopened == PairNames::Moves ? FindResult::MovesUnreadable : FindResult::ListUnreadable;
        return result;
    }
    result = Find(list, moves, &moves, query, options, hooks);
    switch (result.stop) {
        case FindResult::Done:
        case FindResult::Cancelled: break;
        case FindResult::DoNotFit: result.detail = names.DoNotFit(result.detail); break;
        case FindResult::ListUnreadable: result.detail = names.CannotRead(true, result.detail); break;
        case FindResult::MovesUnreadable: result.detail = names.CannotRead(false, result.detail); break;
    }
    return result;
}

}  // namespace kumiban
