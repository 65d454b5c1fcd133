#include "convert/file_reading.h"

#include <algorithm>

#include "convert/encoding.h"
#include "convert/ki2_reader.h"
#include "convert/lenient_reader.h"
#include "convert/record_format.h"

namespace kumiban {
namespace {

// Why a file that was read gave no game: its bytes, by their look, or no 先手： line.
NoGameReason NoGameFrom(EncodingGuess guess, bool lenient) {
    switch (guess.encoding) {
        case TextEncoding::ShiftJis: return lenient ? NoGameReason::NoRecord : NoGameReason::NoFirstLine;
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be: return lenient && guess.bom ? NoGameReason::NoRecord : NoGameReason::LooksUtf16;
        default: return lenient ? NoGameReason::NoRecord : NoGameReason::LooksUtf8;
    }
}

// Another format than the strict reading takes, as a file's first piece shows it (of a file whose first
// piece gave no move): KIF or CSA, in whichever encoding the bytes look like.
RecordFormat FormatOfHead(std::string_view head, EncodingGuess guess) {
    if (guess.encoding == TextEncoding::ShiftJis) return RecordFormatOf(head);
    ShiftJisConverter converter(guess.encoding);
    std::string text;
    converter.Convert(head.substr(0, 1 << 12), text);
    return RecordFormatOf(text);
}

// The file's pieces, each handed to feed; gives how the reading ended. onFirst sees the first piece after
// it was fed.
template <class Feed, class OnFirst>
InputProblem FeedPieces(FilePieces& pieces, FileRead& read, Feed&& feed, OnFirst&& onFirst) {
    FilePiece piece;
    for (bool first = true;; first = false) {
        if (!pieces.Next(piece)) return InputProblem::Error;  // the file ended without its last piece
        if (!piece.bytes.empty()) feed(piece.bytes);
        if (first) onFirst(piece.bytes);
        if (piece.last) break;
    }
    read.error = piece.error;
    return piece.problem;
}

// Counts the games to be written on their way to the sink.
struct CountingSink final : GameSink {
    GameSink* next;
    int written = 0;
    explicit CountingSink(GameSink* n) : next(n) {}
    void Take(const GameEnd& game) override {
        written += game.write;
        if (next) next->Take(game);
    }
};

FileRead ReadStrict(FilePieces& pieces, GameState& state, const ReaderHooks& hooks, bool noting) {
    Ki2Reader reader(state, hooks);
    EncodingGuess guess;  // of a file whose first piece holds no 先手 line
    FileRead read;
    read.problem = FeedPieces(
        pieces, read, [&](std::string_view bytes) { reader.Feed(bytes); },
        [&](std::string_view head) {
            // Only a first piece that gave no move is looked at again: the strict reading's own files pass.
            if (!noting || reader.Game().moveIndex > 0) return;
            if (reader.State() == ReaderState::BeforeFirst) guess = GuessEncoding(head);
            read.looksLike = FormatOfHead(head, guess);
        });
    if (read.problem != InputProblem::None) return read;
    if (reader.Finish() == ReaderState::BeforeFirst) read.noGame = NoGameFrom(guess, false);
    return read;
}

FileRead ReadLenient(FilePieces& pieces, GameState& state, const ReaderHooks& hooks) {
    CountingSink counting(hooks.games);
    ReaderHooks counted = hooks;
    counted.games = &counting;
    LenientReader reader(state, counted);
    FileRead read;
    read.problem = FeedPieces(
        pieces, read, [&](std::string_view bytes) { reader.Feed(bytes); }, [](std::string_view) {});
    if (read.problem != InputProblem::None) return read;
    reader.Finish();
    const EncodingGuess guess = reader.Encoding();
    read.unmapped = reader.Unmapped();
    read.format = reader.Format();
    if (reader.Transcoded()) read.encoding = guess.encoding;
    if (reader.GamesRead() == 0) read.noGame = NoGameFrom(guess, true);
    else if (counting.written == 0) read.noGame = NoGameReason::Handicap;
    return read;
}

}  // namespace

FileRead ReadFile(FilePieces& pieces, GameState& state, const ReaderHooks& hooks, FileReading reading) {
    return reading.lenient ? ReadLenient(pieces, state, hooks) : ReadStrict(pieces, state, hooks, reading.noting);
}

bool OpenedFilePieces::Next(FilePiece& piece) {
    if (ended_) return false;
    piece = {};
    if (!opened_) {
        opened_ = true;
        if (const InputProblem problem = file_.Open(folder_, name_, kind_, targets_); problem != InputProblem::None) {
            ended_ = piece.last = true;
            // Here no other reading holds descriptors that it could give back: none left is an error.
            piece.problem = problem == InputProblem::Deferred ? InputProblem::Error : problem;
            piece.error = file_.error();
            return true;
        }
    }
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(file_.Left(), kReadPiece));
    if (want > 0) {
        if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kReadPiece);
        std::size_t got = 0;
        piece.problem = file_.Read(buffer_.get(), want, got);
        piece.error = file_.error();
        piece.bytes = {buffer_.get(), got};
    }
    piece.last = piece.bytes.empty() || file_.Left() == 0 || piece.problem != InputProblem::None;
    if (piece.last) {
        file_.Close();
        ended_ = true;
    }
    return true;
}

// The first piece as the first read gave it, then pieces of kReadPiece bytes, as a file read a piece at
// a time gives them.
bool ReadBytesPieces::Next(FilePiece& piece) {
    if (done_) return false;
    const std::size_t size = at_ == 0 && first_ > 0 ? first_ : kReadPiece;
    piece = {};
    piece.bytes = bytes_.substr(at_, size);
    at_ += piece.bytes.size();
    piece.last = done_ = at_ == bytes_.size();
    if (piece.last) piece.problem = problem_, piece.error = error_;
    return true;
}

}  // namespace kumiban
