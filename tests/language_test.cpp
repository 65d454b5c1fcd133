// The words Kumiban adds beside a run's messages, in English and Japanese: counts, the summary, the
// run's own reasons, and the language of a locale or a code page.
#include <gtest/gtest.h>

#include "convert/language.h"
#include "convert/run_report.h"

namespace kumiban {
namespace {

TEST(Language, OfTheLocaleAndTheCodePage) {
    const struct {
        const char* name;
        Language language;
    } locales[] = {
        {"ja_JP.UTF-8", Language::Japanese}, {"ja_JP.eucJP", Language::Japanese}, {"ja", Language::Japanese},
        {"C", Language::English},           {"C.UTF-8", Language::English},      {"en_US.UTF-8", Language::English},
        {"POSIX", Language::English},       {"", Language::English},
    };
    for (const auto& l : locales) EXPECT_EQ(LanguageOfLocale(l.name), l.language) << l.name;
    EXPECT_EQ(LanguageOfCodePage(932), Language::Japanese);
    EXPECT_EQ(LanguageOfCodePage(1252), Language::English);
    EXPECT_EQ(LanguageOfCodePage(65001), Language::English);
}

// The English summary is the report's own, count for count, so that the command line and the dialog say
// the same; the Japanese one puts the whole before the part.
TEST(Language, SummaryInBothLanguages) {
    const struct {
        SummaryCounts counts;
        std::string english, japanese;
    } cases[] = {
        {{}, "", ""},
        {{.filesMatched = 1, .filesWithoutGame = 1}, "1 of 1 file gave no game.", "1ファイル中1ファイルは棋譜になりませんでした。"},
        {{.filesMatched = 30, .filesWithoutGame = 2, .gamesWritten = 28, .gamesInDoubt = 1},
         "2 of 30 files gave no game; 1 of 28 games holds moves in doubt.",
         "30ファイル中2ファイルは棋譜になりませんでした。28局中1局に疑わしい指し手があります。"},
        {{.filesMatched = 3, .gamesWritten = 2, .gamesSkipped = 1, .gamesInDoubt = 2, .gamesMended = 1, .filesUnmapped = 2},
         "1 game was not written; 2 of 2 games hold moves in doubt; 1 game has moves taken other than written; 2 files "
         "have characters that Shift-JIS lacks.",
         "1局は書き込みませんでした。2局中2局に疑わしい指し手があります。1局に書かれたとおりには読めなかった指し手があります。"
         "2ファイルにShift-JISにない文字があります。"},
        {{.filesMatched = 2, .gamesWritten = 1, .gamesSkipped = 2, .gamesMended = 2, .filesUnmapped = 1},
         "2 games were not written; 2 games have moves taken other than written; 1 file has characters that "
         "Shift-JIS lacks.",
         "2局は書き込みませんでした。2局に書かれたとおりには読めなかった指し手があります。1ファイルにShift-JISにない文字があります。"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SummaryOf(Language::English, c.counts), c.english);
        EXPECT_EQ(SummaryOf(Language::Japanese, c.counts), c.japanese);
        RunReport report;
        report.filesMatched = static_cast<int>(c.counts.filesMatched);
        report.filesWithoutGame = static_cast<int>(c.counts.filesWithoutGame);
        report.gamesWritten = static_cast<int>(c.counts.gamesWritten);
        report.gamesSkipped = static_cast<int>(c.counts.gamesSkipped);
        report.gamesInDoubt = static_cast<int>(c.counts.gamesInDoubt);
        report.gamesMended = static_cast<int>(c.counts.gamesMended);
        report.filesUnmapped = static_cast<int>(c.counts.filesUnmapped);
        EXPECT_EQ(ReportSummary(report), c.english);
    }
}

// The reasons the run writes in English in the language; the system's own texts as they are.
TEST(Language, ReasonsOfTheRun) {
    const struct {
        std::string reason, japanese;
    } cases[] = {
        {"held by another program", "ほかのプログラムが使用中です"},
        {"not a regular file", "通常のファイルではありません"},
        {"the same file as a KI2 file that the pattern names", "パターンが指すKI2ファイルと同じファイルです"},
        {"the same file as games/a.ki2", "games/a.ki2 と同じファイルです"},
        {"the move file would be the game list itself", "指し手ファイルが組盤形式ファイルそのものになります"},
        {"読み込み専用ファイルシステムです", "読み込み専用ファイルシステムです"},
        {"No space left on device", "No space left on device"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReasonIn(Language::Japanese, c.reason), c.japanese);
        EXPECT_EQ(ReasonIn(Language::English, c.reason), c.reason);
    }
}

// Fields stand where their numbers say, English counts take the form their field calls for, and a brace
// that names no field given stays as it is.
TEST(Language, FieldsInPlace) {
    EXPECT_EQ(Say(Language::English, Phrase::CannotCreateReport, {"r.json", "Permission denied"}),
              "cannot create the report r.json: Permission denied");
    EXPECT_EQ(Say(Language::Japanese, Phrase::FilesGaveNoGame, {"2", "30"}), "30ファイル中2ファイルは棋譜になりませんでした");
    EXPECT_EQ(Say(Language::English, Phrase::UnknownOption, {"--{n}"}), "unknown option '--{n}'");
    EXPECT_EQ(Say(Language::English, Phrase::UnknownOption), "unknown option '{1}'");
}

}  // namespace
}  // namespace kumiban
