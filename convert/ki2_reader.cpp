#include "convert/ki2_reader.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "board/sjis.h"
#include "convert/file_system.h"
#include "convert/read_ahead.h"
#include "convert/text.h"

namespace kumiban {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One "%d": leading white space, an optional sign, at least one digit. False when there is no number or
// it does not fit 32 bits; pos is then meaningless.
bool ScanInt(std::string_view text, std::size_t& pos, int32_t& out) {
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    if (pos >= text.size() || !IsDigit(text[pos])) return false;
    int64_t value = 0;
    const int64_t limit = negative ? -int64_t{INT32_MIN} : INT32_MAX;
    bool fits = true;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        value = value * 10 + (text[pos] - '0');
        if (value > limit) {
            fits = false;
            value = limit;  // keep consuming digits without overflowing
        }
    }
    if (!fits) return false;
    out = static_cast<int32_t>(negative ? -value : value);
    return true;
}

void CheckResult(std::string_view line, GameState& state) {
    if (!line.starts_with(lit::Made)) return;
    if (FindTextFrom(line, 4, lit::FirstWins) != 0)
        state.header.result = 1;
    else if (FindTextFrom(line, 4, lit::SecondWins) != 0)
        state.header.result = 2;
}

}  // namespace

void ScanDate(std::string_view text, GameHeader& header) {
    std::size_t pos = 0;
    int32_t* fields[] = {&header.year, &header.month, &header.day};
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && (pos >= text.size() || text[pos++] != '/')) return;
        int32_t value;
        if (!ScanInt(text, pos, value)) return;
        *fields[i] = value;
    }
}

void CopyPlayerName(std::string_view text, char (&holder)[16]) {
    std::size_t n = 0;
    while (n < text.size()) {
        const int width = SjisWidth(static_cast<unsigned char>(text[n]));
        if (width == 0 || n + width > 12 || n + width > text.size()) break;
        std::memcpy(holder + n, text.data() + n, width);
        n += width;
    }
    holder[n] = '\0';
}

void ReadKi2Line(std::string_view line, Ki2Reading& r, GameState& state) {
    switch (r.state) {
        case 0:
            if (line.starts_with(lit::Date)) {
                ScanDate(line.substr(lit::Date.size()), state.header);
            } else if (line.starts_with(lit::First)) {
                CopyPlayerName(line.substr(lit::First.size()), state.header.firstName);
                r.state = 1;
            }
            return;
        case 1:
            if (line.starts_with(lit::Second)) {
                CopyPlayerName(line.substr(lit::Second.size()), state.header.secondName);
                StartGameMoves(r.moves);
                state.header.result = 0;
                r.state = 2;
            }
            return;
        case 2:
            if (line.starts_with(lit::Sente)) TakeMoveLine(line, r.moves, state, r.state);
            [[fallthrough]];
        default:
            CheckResult(line, state);
    }
}

int ReadKi2Bytes(std::string_view bytes, GameState& state) {
    Ki2Reading reading;
    LinePieces pieces;
    auto onLine = [&](std::string_view line) { ReadKi2Line(line, reading, state); };
    pieces.Feed(bytes.data(), bytes.size(), onLine);
    pieces.Finish(onLine);
    return reading.state;
}

int ReadKi2File(std::string_view name, std::string_view prefix, GameState& state, bool knownRegular) {
    char path[PATH_MAX];
    if (prefix.size() + name.size() >= sizeof path) return 0;
    std::memcpy(path, prefix.data(), prefix.size());
    std::memcpy(path + prefix.size(), name.data(), name.size());
    path[prefix.size() + name.size()] = '\0';

    InputFile file(path, knownRegular);
    if (!file.IsOpen()) return 0;
    Ki2Reading reading;
    LinePieces pieces;
    auto onLine = [&](std::string_view line) { ReadKi2Line(line, reading, state); };
    char chunk[kReadChunk];
    for (std::size_t n; (n = file.Read(chunk, sizeof chunk)) > 0;) pieces.Feed(chunk, n, onLine);
    pieces.Finish(onLine);
    return reading.state;
}

int ReadKi2Ahead(AheadFile& file, GameState& state) {
    if (!file.opened) return 0;
    Ki2Reading reading;
    LinePieces pieces;
    auto onLine = [&](std::string_view line) { ReadKi2Line(line, reading, state); };
    pieces.Feed(file.chunk.get(), file.size, onLine);
    if (file.rest) {
        char chunk[kReadChunk];
        for (std::size_t n; (n = file.rest->Read(chunk, sizeof chunk)) > 0;) pieces.Feed(chunk, n, onLine);
        file.rest.reset();
    }
    pieces.Finish(onLine);
    return reading.state;
}

}  // namespace kumiban
