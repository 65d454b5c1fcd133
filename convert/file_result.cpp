#include "convert/file_result.h"

#include <algorithm>
#include <cstring>

namespace kumiban {

// Keeps the games and notes of a reading apart, each game with the writes before it.
class FileRecorder final : public GameSink, public ReaderNotes {
public:
    FileRecorder(FileResult& result, const GameState& own, StateWrites& writes)
        : r_(result), own_(own), writes_(writes) {}

    void Take(const GameEnd& game) override {
        FileResult::Step& step = Add(FileResult::Step::Type::Game);
        step.write = game.write, step.carried = game.carried;
        step.a = game.moves;
        step.b = static_cast<std::int32_t>(r_.patches_.size());
        r_.Patch(r_.patches_.emplace_back(), own_, writes_);
        writes_.ClearHeaderAndBlock();
    }
    void NoteGame(GameNote note) override { Add(FileResult::Step::Type::Note).code = static_cast<std::uint8_t>(note); }
    void NoteMove(int moveIndex, std::string_view written, MoveDoubts doubts) override {
        FileResult::Step& step = Add(FileResult::Step::Type::Move);
        step.doubts = doubts;
        step.a = moveIndex;
        step.b = static_cast<std::int32_t>(r_.texts_.size());
        step.c = static_cast<std::int32_t>(written.size());
        r_.texts_.append(written);
    }
    void NoteLost(LostRule rule, int after, int lines, int moves) override {
        FileResult::Step& step = Add(FileResult::Step::Type::Lost);
        step.code = static_cast<std::uint8_t>(rule);
        step.a = after, step.b = lines, step.c = moves;
    }
    void NoteUnstored(Unstored part) override {
        Add(FileResult::Step::Type::Unstored).code = static_cast<std::uint8_t>(part);
    }

private:
    FileResult::Step& Add(FileResult::Step::Type type) { return r_.steps_.emplace_back(FileResult::Step{type}); }

    FileResult& r_;
    const GameState& own_;
    StateWrites& writes_;
};

void FileBytes::Load(InputFile& file) {
    const std::size_t want = static_cast<std::size_t>(std::min(file.Left(), kWholeFile));
    if (capacity < want) {
        data.reset();
        capacity = 0;
        data = std::make_unique_for_overwrite<char[]>(want);
        capacity = want;
    }
    size = firstRead = 0;
    problem = InputProblem::None;
    error = {};
    for (bool first = true; size < want; first = false) {
        std::size_t got = 0;
        problem = file.Read(data.get() + size, want - size, got);
        if (first) firstRead = std::min(got, kReadPiece);
        size += got;
        if (problem != InputProblem::None) {
            error = file.error();
            break;
        }
        if (got == 0) break;  // the file has shrunk since it was opened
    }
    file.Close();
}

void FileBytes::Trim() {
    if (capacity > 4 * kReadPiece) data.reset(), capacity = 0;
}

void FileResult::Set(Kind kind, InputProblem problem, SystemError error) {
    kind_ = kind;
    read_ = {};
    read_.problem = problem, read_.error = error;
    steps_.clear(), patches_.clear(), blocks_.clear(), texts_.clear();
    end_ = {};
    UnsetMoveFields(move_);
}

void FileResult::Keep(FileBytes& bytes) {
    Set(Kind::Bytes, bytes.problem, bytes.error);
    std::swap(bytes_, bytes);
}

namespace {

// The pieces of a file until what its reading apart holds passes kWholeFile: a file of very many short
// games holds several times its bytes, and is read by the run itself, as a file too large to be read whole
// is, so that no thread holds more than about a file's bytes.
class HeldPieces final : public FilePieces {
public:
    HeldPieces(FilePieces& pieces, const FileResult& result) : pieces_(pieces), result_(result) {}
    bool Next(FilePiece& piece) override { return !(over_ = result_.Held() > kWholeFile) && pieces_.Next(piece); }
    bool Over() const { return over_; }

private:
    FilePieces& pieces_;
    const FileResult& result_;
    bool over_ = false;
};

}  // namespace

void FileResult::ReadApart(FileBytes& bytes, GameState& own, FileReading reading) {
    Set(Kind::Apart);
    UnsetMoveFields(own.move);
    StateWrites writes;
    FileRecorder recorder(*this, own, writes);
    ReadBytesPieces pieces = bytes.Pieces();
    HeldPieces held(pieces, *this);
    read_ = ReadFile(held, own, {&recorder, reading.noting ? &recorder : nullptr, nullptr, &writes}, reading);
    if (held.Over()) return Set(Kind::Reopen), Trim();
    if (writes.usedCarried) return Keep(bytes);
    Patch(end_, own, writes);
    move_ = own.move;
}

void FileResult::Patch(StatePatch& patch, const GameState& own, const StateWrites& writes) {
    patch.firstName = writes.firstName, patch.secondName = writes.secondName;
    std::memcpy(patch.names[0], own.header.firstName, writes.firstName);
    std::memcpy(patch.names[1], own.header.secondName, writes.secondName);
    patch.date = writes.date;
    patch.year = own.header.year, patch.month = own.header.month, patch.day = own.header.day;
    patch.result = writes.result;
    patch.resultValue = own.header.result;
    patch.block = writes.block;
    patch.blockAt = static_cast<std::uint32_t>(blocks_.size());
    blocks_.append(reinterpret_cast<const char*>(own.moveBlock.data()), writes.block);
}

void FileResult::ApplyPatch(const StatePatch& patch, GameState& state) const {
    GameHeader& h = state.header;
    std::memcpy(h.firstName, patch.names[0], patch.firstName);
    std::memcpy(h.secondName, patch.names[1], patch.secondName);
    if (patch.date & 1) h.year = patch.year;
    if (patch.date & 2) h.month = patch.month;
    if (patch.date & 4) h.day = patch.day;
    if (patch.result) h.result = patch.resultValue;
    std::memcpy(state.moveBlock.data(), blocks_.data() + patch.blockAt, patch.block);
}

void FileResult::Apply(GameState& state, GameSink& games, ReaderNotes* notes) const {
    for (const Step& step : steps_) {
        switch (step.type) {
            case Step::Type::Game:
                ApplyPatch(patches_[step.b], state);
                games.Take({step.a, step.write, step.carried});
                break;
            case Step::Type::Note: notes->NoteGame(static_cast<GameNote>(step.code)); break;
            case Step::Type::Move:
                notes->NoteMove(step.a, std::string_view(texts_).substr(step.b, step.c), step.doubts);
                break;
            case Step::Type::Lost: notes->NoteLost(static_cast<LostRule>(step.code), step.a, step.b, step.c); break;
            case Step::Type::Unstored: notes->NoteUnstored(static_cast<Unstored>(step.code)); break;
        }
    }
    ApplyPatch(end_, state);
    std::int32_t* fields[] = {&state.move.toFile, &state.move.toRank, &state.move.fromFile, &state.move.fromRank,
                              &state.move.promote};
    const std::int32_t set[] = {move_.toFile, move_.toRank, move_.fromFile, move_.fromRank, move_.promote};
    for (int i = 0; i < 5; ++i)
        if (set[i] != kUnsetField) *fields[i] = set[i];
}

std::size_t FileResult::Held() const {
    return bytes_.capacity + blocks_.capacity() + texts_.capacity() + steps_.capacity() * sizeof(Step) +
           patches_.capacity() * sizeof(StatePatch);
}

void FileResult::Trim() {
    constexpr std::size_t kKept = 8 << 10;  // bytes of each kind a place keeps
    if (bytes_.capacity > kKept) bytes_.data.reset(), bytes_.capacity = 0;
    if (blocks_.capacity() > kKept) std::string().swap(blocks_);
    if (texts_.capacity() > kKept) std::string().swap(texts_);
    if (steps_.capacity() * sizeof(Step) > kKept) std::vector<Step>().swap(steps_);
    if (patches_.capacity() * sizeof(StatePatch) > kKept) std::vector<StatePatch>().swap(patches_);
}

}  // namespace kumiban
