#include "app/dialog_language.h"

#include <array>

#include <QLocale>

namespace {

struct Words {
    const char* english;
    const char* japanese;
};

// In the order of DialogText.
constexpr std::array<Words, std::size_t(DialogText::Count)> kWords{{
    {"Nothing was written: the game list file and the move file are as they were.",
     "何も書き込んでいません。組盤形式ファイルと指し手ファイルは元のままです。"},
    {"Details…", "詳細…"},
    {"Run details - Kumiban", "変換の詳細 - Kumiban"},
    {"File", "ファイル"},
    {"Game", "局"},
    {"Ply", "手数"},
    {"Move", "指し手"},
    {"Note", "注記"},
    {"Save…", "保存…"},
    {"Close", "閉じる"},
    {"Save the report", "詳細を保存"},
    {"JSON Lines (*.jsonl)", "JSON Lines (*.jsonl)"},
    {"%1 cannot be written.", "%1に書き込み出来ません。"},
}};

}  // namespace

DialogLanguage LanguageOf(const QLocale& locale) {
    const QStringList languages = locale.uiLanguages();
    const QLocale first = languages.isEmpty() ? locale : QLocale(languages.front());
    return first.language() == QLocale::Japanese ? DialogLanguage::Japanese : DialogLanguage::English;
}

QString TextOf(DialogText text, DialogLanguage language) {
    const Words& words = kWords[std::size_t(text)];
    return QString::fromUtf8(language == DialogLanguage::Japanese ? words.japanese : words.english);
}
