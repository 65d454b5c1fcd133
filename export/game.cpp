#include "export/game.h"

#include <cstdio>

namespace kumiban {

bool ExportGame::LoserToMove() const {
    const unsigned result = entry.result;
    if (!Whole() || replay->stored == kMaxMoves || (result != 1 && result != 2)) return false;
    const int toMove = replay->played & 1;  // 0: the first player
    return toMove == (result == 1 ? 1 : 0);
}

std::string DateText(const GameEntry& entry) {
    char text[32];
    std::snprintf(text, sizeof text, "%04u/%02u/%02u", entry.year, entry.month, entry.day);
    return text;
}

void AppendJapaneseHeader(const ExportGame& game, Encoding encoding, std::string& out) {
    struct Words {
        std::string date, handicap, first, second;
    };
    static const auto make = [](Encoding e) {
        return Words{Encode("開始日時：", e), Encode("手合割：平手", e), Encode("先手：", e), Encode("後手：", e)};
    };
    static const Words kWords[2] = {make(Encoding::Sjis), make(Encoding::Utf8)};
    const Words& w = kWords[encoding == Encoding::Sjis ? 0 : 1];
    AppendLine(out, w.date, DateText(game.entry));
    AppendLine(out, w.handicap, "");
    AppendLine(out, w.first, game.first);
    AppendLine(out, w.second, game.second);
}

std::string ResultLine(const ExportGame& game, Encoding encoding) {
    static const std::string kWon[2][2] = {
        {Encode("手で先手の勝ち", Encoding::Sjis), Encode("手で後手の勝ち", Encoding::Sjis)},
        {Encode("手で先手の勝ち", Encoding::Utf8), Encode("手で後手の勝ち", Encoding::Utf8)}};
    static const std::string kMade[2] = {Encode("まで", Encoding::Sjis), Encode("まで", Encoding::Utf8)};
    const unsigned result = game.entry.result;
    if (result != 1 && result != 2) return {};
    const int e = encoding == Encoding::Sjis ? 0 : 1;
    return kMade[e] + std::to_string(game.replay->played) + kWon[e][result - 1] + "\n";
}

std::string UnplayableNote(const ExportGame& game) {
    const ReplayedGame& r = *game.replay;
    char text[160];
    const std::string_view why = Sentence(r.stop);
    std::snprintf(text, sizeof text,
                  "move %d (code %02X %02X) cannot be played: %.*s; the game is written up to move %d", r.played + 1,
                  r.stopCode[0], r.stopCode[1], static_cast<int>(why.size()), why.data(), r.played);
    return text;
}

}  // namespace kumiban
