#pragma once
// The names a pattern matched in a folder, kept compactly: a run takes a few bytes a name wherever
// neighbouring names share their beginnings and ends.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kumiban {

// What a directory listing says of an entry; Unknown (a symbolic link, or a file system that does not
// say) has to be asked of the file itself.
enum class EntryKind : char { Regular, Other, Unknown };

// The names in a folder that a wildcard pattern matches, in listing order (or in the order they were
// added). Names are gathered in a small chunk; each full chunk is sorted and stored as a run, every
// name coded against the one before it (the lengths of the prefix and the suffix it shares with it,
// its other bytes, its kind), and the runs are merged as a Cursor goes through them. Memory is the
// chunk plus a few bytes a name wherever neighbours in listing order share their beginnings and ends.
class NameList {
    struct Block {
        std::unique_ptr<unsigned char[]> bytes;
        std::size_t used = 0;
    };

public:
    static constexpr std::size_t kMaxName = 255;      // NAME_MAX
    static constexpr std::size_t kChunkNames = 4096;  // names in one run at most
    static constexpr std::size_t kChunkBytes = 0xFFFF;

    enum class Order : bool { Listing, AsAdded };

    explicit NameList(Order order = Order::Listing);
    ~NameList();
    NameList(const NameList&) = delete;
    NameList& operator=(const NameList&) = delete;

    std::size_t size() const { return count_; }
    // name: at most kMaxName bytes (std::length_error otherwise).
    void Add(std::string_view name, EntryKind kind = EntryKind::Unknown);
    // Stores the names added so far; a Cursor gives only names stored so.
    void Finish();

    // The names in the list's order. The view Next gives stays valid until the next call.
    class Cursor {
    public:
        explicit Cursor(const NameList& list);
        bool Next(std::string_view& name, EntryKind& kind);

    private:
        struct RunReader {
            RunReader(const Block* at, std::size_t from, std::size_t count) : block(at), offset(from), left(count) {}
            const Block* block;
            std::size_t offset, left;  // where the next name is coded; names still to come
            std::uint8_t length = 0;
            EntryKind kind = EntryKind::Unknown;
            char name[kMaxName];
            bool Advance();
            std::string_view Name() const { return {name, length}; }
        };
        bool Before(std::uint32_t a, std::uint32_t b) const;
        void SiftDown();
        std::vector<RunReader> runs_;
        std::vector<std::uint32_t> heap_;  // of runs_, the one with the first name on top
        bool started_ = false;
        bool merge_ = true;
        std::size_t current_ = 0;  // the run being read, when runs follow each other
    };

private:
    struct Chunk;
    struct Run {
        std::size_t block, offset, count;
    };
    void StoreChunk();
    unsigned char* Reserve(std::size_t size);

    std::unique_ptr<Chunk> chunk_;
    std::vector<Block> blocks_;
    std::vector<Run> runs_;
    std::size_t count_ = 0;
    Order order_;
};

}  // namespace kumiban
