#include "convert/result_words.h"

#include "board/sjis.h"
#include "convert/text.h"

namespace kumiban {
namespace {

constexpr ResultWord kResultWords[] = {
    {"\x93\x8A\x97\xB9", Winner::Opponent},                  // 投了
    {"\x8B\x6C\x82\xDD", Winner::Opponent},                  // 詰み
    {"\x90\xD8\x82\xEA\x95\x89\x82\xAF", Winner::Opponent},  // 切れ負け
    {"\x8E\x9E\x8A\xD4\x90\xD8\x82\xEA", Winner::Opponent},  // 時間切れ
    {"\x94\xBD\x91\xA5\x95\x89\x82\xAF", Winner::Opponent},  // 反則負け
    {"\x95\x73\x90\xED\x94\x73", Winner::Opponent},          // 不戦敗
    {"\x94\xBD\x91\xA5\x8F\x9F\x82\xBF", Winner::Mover},     // 反則勝ち
    {"\x93\xFC\x8B\xCA\x8F\x9F\x82\xBF", Winner::Mover},     // 入玉勝ち
    {"\x90\xE9\x8C\xBE\x8F\x9F\x82\xBF", Winner::Mover},     // 宣言勝ち
    {"\x95\x73\x90\xED\x8F\x9F", Winner::Mover},             // 不戦勝
    {"\x92\x86\x92\x66", Winner::None},                      // 中断
    {"\x90\xE7\x93\xFA\x8E\xE8", Winner::None},              // 千日手
    {"\x8E\x9D\x8F\xAB\x8A\xFB", Winner::None},              // 持将棋
    {"\x95\x73\x8B\x6C", Winner::None},                      // 不詰
};

constexpr std::string_view kWins = "\x8F\x9F\x82\xBF", kLoses = "\x95\x89\x82\xAF";  // 勝ち 負け
constexpr struct {
    std::string_view word;
    GameResult side;
} kSides[] = {
    {"\x90\xE6\x8E\xE8", GameResult::FirstWon},   // 先手
    {"\x89\xBA\x8E\xE8", GameResult::FirstWon},   // 下手
    {"\x8C\xE3\x8E\xE8", GameResult::SecondWon},  // 後手
    {"\x8F\xE3\x8E\xE8", GameResult::SecondWon},  // 上手
};

GameResult Other(GameResult side) {
    return side == GameResult::FirstWon ? GameResult::SecondWon : GameResult::FirstWon;
}

}  // namespace

const ResultWord* ResultWordAt(std::string_view text) {
    for (const ResultWord& r : kResultWords)
        if (text.starts_with(r.word)) return &r;
    return nullptr;
}

std::optional<GameResult> SummaryLineResult(std::string_view line) {
    if (!line.starts_with(lit::ResultLine)) return std::nullopt;
    GameResult side = GameResult::None;
    for (std::size_t at = lit::ResultLine.size(); at < line.size();) {
        const std::string_view rest = line.substr(at);
        for (const auto& s : kSides)
            if (rest.starts_with(s.word)) side = s.side;
        if (side != GameResult::None && rest.starts_with(kWins)) return side;
        if (side != GameResult::None && rest.starts_with(kLoses)) return Other(side);
        at += SjisWidth(static_cast<unsigned char>(line[at])) == 2 ? 2 : 1;
    }
    return std::nullopt;
}

}  // namespace kumiban
