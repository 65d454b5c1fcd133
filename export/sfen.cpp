#include "export/sfen.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "board/rules.h"

namespace kumiban {
namespace {

// The kind of a piece letter (upper case), 0 for the king; -1 for no piece letter.
int KindOfLetter(char letter) {
    for (int kind = 0; kind < 8; ++kind)
        if (UsiPieceLetter(kind) == letter) return kind;
    return -1;
}

// The piece code of a letter: upper case the first player's, lower case the second's; 0 for none.
Cell CodeOfLetter(char letter, bool promoted) {
    const bool second = std::islower(static_cast<unsigned char>(letter));
    const int kind = KindOfLetter(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
    if (kind < 0 || (promoted && !CanPromote(kind == 0 ? King : kind))) return Empty;
    const Cell code = kind == 0 ? King : (promoted ? PromotedOf(kind) : kind);
    return code + SideOffset(second ? Second : First);
}

char LetterOf(Cell code) {
    const char letter = UsiPieceLetter(KindOf(code));
    return OwnedBy(code, Second) ? static_cast<char>(std::tolower(static_cast<unsigned char>(letter))) : letter;
}

// A piece of the text between quotes, for an error.
std::string Quoted(std::string_view text) {
    std::string out(1, '\'');
    out.append(text);
    out += '\'';
    return out;
}

// The words of a text split at spaces.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = text.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
        words.push_back(text.substr(start, end - start));
        at = end;
    }
    return words;
}

bool ParseBoard(std::string_view text, Board& board, std::string& error) {
    board.fill(Empty);
    int rank = 1, file = 9;  // the square the next letter stands on
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '/') {
            if (file != 0) return error = "rank " + std::to_string(rank) + " does not hold 9 squares", false;
            if (++rank > 9) return error = "the board has more than 9 ranks", false;
            file = 9;
        } else if (c >= '1' && c <= '9') {
            if (c - '0' > file) return error = "rank " + std::to_string(rank) + " holds more than 9 squares", false;
            file -= c - '0';
        } else {
            const bool promoted = c == '+';
            if (promoted && ++i == text.size()) return error = "+ stands before no piece", false;
            const Cell code = CodeOfLetter(text[i], promoted);
            if (code == Empty) return error = Quoted(text.substr(i - promoted, 1 + promoted)) + " is no piece", false;
            if (file == 0) return error = "rank " + std::to_string(rank) + " holds more than 9 squares", false;
            board[SquareIndex(file--, rank)] = code;
        }
    }
    if (rank != 9 || file != 0) return error = "the board does not hold 9 ranks of 9 squares", false;
    return true;
}

bool ParseHands(std::string_view text, Hands& hands, std::string& error) {
    hands.fill(0);
    if (text == "-") return true;
    for (std::size_t i = 0; i < text.size();) {
        int count = 0;
        std::size_t digits = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && digits < 3; ++i, ++digits)
            count = count * 10 + (text[i] - '0');
        if (digits == 0) count = 1;
        if (i == text.size()) return error = "a count in hand stands before no piece", false;
        const Cell code = CodeOfLetter(text[i], false);
        if (code == Empty || KindOf(code) == 0 || count < 1 || count > 18)
            return error = Quoted(text.substr(i - digits, digits + 1)) + " is no piece in hand", false;
        hands[HandIndex(OwnedBy(code, Second) ? Second : First, KindOf(code))] += count;
        ++i;
    }
    return true;
}

}  // namespace

GamePosition InitialPosition() {
    GamePosition p;
    ResetPosition(p.board, p.hands);
    return p;
}

std::optional<GamePosition> ParseSfen(std::string_view text, std::string& error) {
    std::vector<std::string_view> words = Words(text);
    if (!words.empty() && words[0] == "sfen") words.erase(words.begin());
    if (words.size() < 3 || words.size() > 4)
        return error = "a position is the board, the side to move (b or w) and the pieces in hand (- for none)",
               std::nullopt;
    GamePosition p;
    if (!ParseBoard(words[0], p.board, error)) return std::nullopt;
    if (words[1] != "b" && words[1] != "w")
        return error = "the side to move is b or w, not " + Quoted(words[1]), std::nullopt;
    p.toMove = words[1] == "b" ? First : Second;
    if (!ParseHands(words[2], p.hands, error)) return std::nullopt;
    if (words.size() == 4) {
        const std::string_view number = words[3];
        if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string_view::npos)
            return error = "the move number is a number, not " + Quoted(number), std::nullopt;
    }
    return p;
}

std::string SfenOf(const GamePosition& position, int moveNumber) {
    std::string out;
    for (int rank = 1; rank <= 9; ++rank) {
        if (rank > 1) out += '/';
        int empty = 0;
        for (int file = 9; file >= 1; --file) {
            const Cell code = position.board[SquareIndex(file, rank)];
            if (code == Empty) {
                ++empty;
                continue;
            }
            if (empty) out += static_cast<char>('0' + empty), empty = 0;
            if ((code & 15) != King && (code & PromotedFlag)) out += '+';
            out += LetterOf(code);
        }
        if (empty) out += static_cast<char>('0' + empty);
    }
    out += position.toMove == First ? " b " : " w ";
    const std::size_t handsAt = out.size();
    for (const Side side : {First, Second})
        for (const Cell kind : kHandOrder) {
            const int count = position.hands[HandIndex(side, kind)];
            if (count <= 0) continue;
            if (count > 1) out += std::to_string(count);
            out += LetterOf(kind + SideOffset(side));
        }
    if (out.size() == handsAt) out += '-';
    return out + " " + std::to_string(moveNumber);
}

std::optional<MoveCode> ParseUsiMove(std::string_view text) {
    const auto square = [&](std::size_t at) {
        const int file = text[at] - '0', rank = text[at + 1] - 'a' + 1;
        return OnBoard(file, rank) ? Square::At(file, rank).Number() : 0;
    };
    if (text.size() == 4 && text[1] == '*') {
        const int kind = KindOfLetter(text[0]);
        const int to = square(2);
        if (kind < Pawn || !to) return std::nullopt;
        return MoveCode{static_cast<std::uint8_t>(to), static_cast<std::uint8_t>(0x80 + kind)};
    }
    if (text.size() != 4 && !(text.size() == 5 && text[4] == '+')) return std::nullopt;
    const int from = square(0), to = square(2);
    if (!from || !to || from == to) return std::nullopt;
    return MoveCode{static_cast<std::uint8_t>(to + (text.size() == 5 ? 0x80 : 0)), static_cast<std::uint8_t>(from)};
}

}  // namespace kumiban
