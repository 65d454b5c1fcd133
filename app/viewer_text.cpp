#include "app/viewer_text.h"

#include <array>

#include "export/text.h"

namespace {

struct Words {
    const char* english;
    const char* japanese;
};

// In the order of ViewerText.
constexpr std::array<Words, std::size_t(ViewerText::Count)> kWords{{
    {"%1 - Kumiban", "%1 - Kumiban"},
    {"No.", "番号"},
    {"Date", "対局日"},
    {"First", "先手"},
    {"Second", "後手"},
    {"Result", "結果"},
    {"Moves", "手数"},
    {"First won", "先手勝ち"},
    {"Second won", "後手勝ち"},
    {"&Player:", "対局者(&P):"},
    {"a part of either name", "先手・後手の名前の一部"},
    {"Games with this &position", "この局面の棋譜(&S)"},
    {"&All games", "すべての棋譜(&A)"},
    {"Cancel", "中止"},
    {"Start", "開始局面"},
    {"&File", "ファイル(&F)"},
    {"&Open…", "開く(&O)…"},
    {"&Export the game…", "棋譜を書き出す(&E)…"},
    {"&Close", "閉じる(&C)"},
    {"&Edit", "編集(&E)"},
    {"&Copy the position (SFEN)", "局面をコピー(&C) (SFEN)"},
    {"&Move", "移動(&M)"},
    {"&Start", "開始局面(&S)"},
    {"&Back", "1手戻る(&B)"},
    {"&Forward", "1手進む(&F)"},
    {"&Last move", "最終手(&L)"},
    {"Open a game list file", "組盤形式ファイルを開く"},
    {"組盤 FILES (*.mix)", "組盤形式ファイル (*.mix)"},
    {"Export the game", "棋譜を書き出す"},
    {"KIF (*.kif)", "KIF (*.kif)"},
    {"KIF, UTF-8 (*.kifu)", "KIF UTF-8 (*.kifu)"},
    {"KI2 (*.ki2)", "KI2 (*.ki2)"},
    {"KI2, UTF-8 (*.ki2u)", "KI2 UTF-8 (*.ki2u)"},
    {"CSA (*.csa)", "CSA (*.csa)"},
    {"Opening %1…", "%1 を開いています…"},
    {"%1 cannot be read.", "%1が読み込み出来ません。"},
    {"The move file %1 cannot be read.", "指し手ファイル %1 が読み込み出来ません。"},
    {"%1 and %2 do not fit together.", "%1 と %2 は組になっていません。"},
    {"%1 cannot be read: the games shown may be incomplete.", "%1が読み込み出来ません。表示が不完全です。"},
    {"%1 cannot be written.", "%1に書き込み出来ません。"},
    {"Written: %1", "書き出しました: %1"},
    {"%1 games", "%1局"},
    {"%1 of %2 games", "%2局中%1局"},
    {"Searching… %1 of %2 games", "検索しています… %2局中%1局"},
    {"The search was cancelled; the list is as it was.", "検索を中止しました。一覧は元のままです。"},
    {"the position after move %1", "%1手目の局面"},
    {"Move %1, %2, cannot be played (%3): the board stops before it.",
     "%1手目の%2は指せません（%3）。盤面はその前の局面で止まります。"},
    {"The position was copied as SFEN.", "局面をSFENでコピーしました。"},
    {"View the games", "棋譜を見る"},
}};

// By fault, as the dump gives reasons and the export's note a sentence.
struct FaultWords {
    const char* reason;
    const char* sentence;
};
constexpr FaultWords kJapaneseFaults[] = {
    {"", "1から81にない升目"},
    {"", "打てない駒"},
    {"持駒にない", "持っていない駒を打っています"},
    {"駒のある升目に打った", "駒のある升目に打っています"},
    {"移動元に駒がない", "移動元に手番の駒がありません"},
    {"相手の駒", "移動元に手番の駒がありません"},
    {"自分の駒の上", "自分の駒のある升目に指しています"},
    {"その駒の動きではない", "その駒はそう動けません"},
    {"成れない", "成って打つことはできません"},
    {"成れない", "成れない駒を成っています"},
    {"成れない", ""},
    {"行き所のない駒", ""},
    {"二歩", ""},
    {"王手放置", "自玉に王手がかかったままです"},
};
static_assert(std::size(kJapaneseFaults) == std::size_t(kumiban::Fault::KingLeftAttacked) + 1);

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace

QString TextOf(ViewerText text, DialogLanguage language) {
    const Words& words = kWords[std::size_t(text)];
    return QString::fromUtf8(language == DialogLanguage::Japanese ? words.japanese : words.english);
}

QString ReasonOf(kumiban::Fault fault, DialogLanguage language) {
    if (language == DialogLanguage::Japanese) return QString::fromUtf8(kJapaneseFaults[std::size_t(fault)].reason);
    return Utf8(kumiban::Reason(fault));
}

QString SentenceOf(kumiban::Fault fault, DialogLanguage language) {
    if (language == DialogLanguage::Japanese) return QString::fromUtf8(kJapaneseFaults[std::size_t(fault)].sentence);
    return Utf8(kumiban::Sentence(fault));
}

QString PlayerName(const std::string& sjis) {
    return QString::fromStdString(kumiban::NameIn(sjis, kumiban::Encoding::Utf8).text);
}
