#include "convert/language.h"

#include <cstddef>

namespace kumiban {
namespace {

struct Words {
    Phrase phrase;  // the row's own phrase, so that the table's order is checked where it is built
    std::string_view english, japanese;
};

constexpr Words kWords[] = {
    {Phrase::FilesGaveNoGame, "{1} of {2} {2:file|files} gave no game", "{2}ファイル中{1}ファイルは棋譜になりませんでした"},
    {Phrase::GamesNotWritten, "{1} {1:game was|games were} not written", "{1}局は書き込みませんでした"},
    {Phrase::GamesInDoubt, "{1} of {2} {2:game|games} {1:holds|hold} moves in doubt",
     "{2}局中{1}局に疑わしい指し手があります"},
    {Phrase::GamesMended, "{1} {1:game has|games have} moves taken other than written",
     "{1}局に書かれたとおりには読めなかった指し手があります"},
    {Phrase::FilesUnmapped, "{1} {1:file has|files have} characters that Shift-JIS lacks",
     "{1}ファイルにShift-JISにない文字があります"},
    {Phrase::GamesNotStored, "{1} {1:game holds|games hold} side lines, comments or times, which are not stored",
     "{1}局の変化・コメント・消費時間は保存していません"},
    {Phrase::FilesOtherFormat,
     "{1} {1:file looks|files look} like KIF, CSA or KI2 in UTF-8 or UTF-16, which --lenient (ほかの書式の棋譜も読む) reads",
     "{1}ファイルはKIF、CSAまたはUTF-8/UTF-16のKI2のようです。--lenient (ほかの書式の棋譜も読む) で読めます"},
    {Phrase::SummaryJoin, "; ", "。"},
    {Phrase::SummaryEnd, ".", "。"},
    {Phrase::ReportNamesThem, " The report names them.", "詳しくはレポートにあります。"},
    {Phrase::ReportOptionNamesThem, " --report FILE names them.", "詳しくは --report FILE で書き出せます。"},

    {Phrase::HeldByAnotherProgram, "held by another program", "ほかのプログラムが使用中です"},
    {Phrase::NotARegularFile, "not a regular file", "通常のファイルではありません"},
    {Phrase::SameFileAs, "the same file as {1}", "{1} と同じファイルです"},
    {Phrase::SameAsAKi2File, "the same file as a KI2 file that the pattern names",
     "パターンが指すKI2ファイルと同じファイルです"},
    {Phrase::NameThePatternMatches, "a name that the pattern matches", "パターンが指す名前です"},
    {Phrase::OutputOfTheRun, "an output file of the run", "この変換の出力ファイルです"},
    {Phrase::MoveFileIsList, "the move file would be the game list itself",
     "指し手ファイルが組盤形式ファイルそのものになります"},

    {Phrase::SeeHelp, "Try '{1} --help' for more information.", "詳しくは '{1} --help' を見てください。"},
    {Phrase::CommandNeeded, "a command is needed: convert, dump, export, find or merge",
     "コマンドを指定してください: convert、dump、export、find、merge"},
    {Phrase::UnknownCommand, "unknown command '{1}'", "'{1}' というコマンドはありません"},
    {Phrase::UnknownOption, "unknown option '{1}'", "'{1}' というオプションはありません"},
    {Phrase::VersionTakesNoArguments, "--version takes no arguments", "--version には引数を付けません"},
    {Phrase::ValueNeeded, "option '{1}' needs a value", "オプション '{1}' には値を付けてください"},
    {Phrase::DateNeeded, "option '--default-date' needs a date (YYYY-MM-DD)",
     "オプション '--default-date' には日付 (YYYY-MM-DD) を付けてください"},
    {Phrase::NotADate, "'{1}' is not a calendar date of the form YYYY-MM-DD",
     "'{1}' は YYYY-MM-DD の形の暦の日付ではありません"},
    {Phrase::ReportFileNeeded, "option '--report' needs a FILE (or - for standard output)",
     "オプション '--report' にはファイル名 (標準出力なら -) を付けてください"},
    {Phrase::ConvertNeedsPaths, "convert needs a PATTERN and an OUTPUT",
     "convert には PATTERN と OUTPUT を指定してください"},
    {Phrase::ConvertPathCount, "convert takes one PATTERN and one OUTPUT but was given {1} paths",
     "convert には PATTERN と OUTPUT を1つずつ指定しますが、パスが{1}個あります"},
    {Phrase::OutputIsKi2, "the OUTPUT {1} is a KI2 file and would be overwritten",
     "OUTPUT の {1} はKI2ファイルなので、上書きしてしまいます"},
    {Phrase::QuoteHintShell,
     "; quote the pattern so that the shell does not expand it, as in\n"
     "  kumiban-cli convert 'games/*.ki2' games.mix\nNothing was written.",
     "。シェルが展開しないよう、パターンを引用符で囲んでください。例:\n"
     "  kumiban-cli convert 'games/*.ki2' games.mix\n何も書き込んでいません。"},
    {Phrase::QuoteHintWindows,
     "; quote the pattern (a path with spaces is more than one path without quotes), as in\n"
     "  kumiban-cli convert \"games\\*.ki2\" games.mix\nNothing was written.",
     "。パターンを引用符で囲んでください (空白のあるパスは、囲まないと複数のパスになります)。例:\n"
     "  kumiban-cli convert \"games\\*.ki2\" games.mix\n何も書き込んでいません。"},
    {Phrase::ReportIsKi2, "the report {1} is a KI2 file and would be overwritten",
     "レポートの {1} はKI2ファイルなので、上書きしてしまいます"},
    {Phrase::CannotWriteReport, "cannot write the report {1}: {2}", "レポート {1} に書き込めません: {2}"},
    {Phrase::DumpTakesOneList, "dump takes one GAMELIST", "dump には GAMELIST を1つ指定してください"},
    {Phrase::ExportNeedsFormat, "export needs --to kif, ki2, csa or usi",
     "export には --to kif、ki2、csa、usi のどれかを指定してください"},
    {Phrase::ExportTakesPaths, "export takes one GAMELIST and one OUTDIR",
     "export には GAMELIST と OUTDIR を1つずつ指定してください"},
    {Phrase::NotAFormat, "--to takes kif, ki2, csa or usi, not '{1}'",
     "--to に '{1}' は指定できません (kif、ki2、csa、usi のどれか)"},
    {Phrase::NotAnEncoding, "--encoding takes sjis or utf8, not '{1}'",
     "--encoding に '{1}' は指定できません (sjis か utf8)"},
    {Phrase::NameNotForUsi, "--name does not apply to usi, which writes one file named after GAMELIST",
     "usi には --name を使えません (usi は GAMELIST の名前のファイル1つに書きます)"},
    {Phrase::CannotWriteStdout, "cannot write to standard output: {1}", "標準出力に書き込めません: {1}"},
    {Phrase::ExportNameExists, "{1} exists and is not replaced without --force",
     "{1} はすでにあります。--force がなければ置き換えません"},
    {Phrase::ExportNameNotRegular, "{1} is not a regular file; not replaced",
     "{1} は通常のファイルではないので、置き換えません"},
    {Phrase::ExportNameIsInput, "{1} is the same file as {2}, which is exported; not replaced",
     "{1} は書き出し元の {2} と同じファイルなので、置き換えません"},
    {Phrase::ExportNotWritten, "{1} of {2} games were not written: {3}", "{2}局中{1}局は書き込んでいません: {3}"},
    {Phrase::ExportNotWhole, "{1} of {2} games were not written whole: {3}",
     "{2}局中{1}局は途中までしか書き込んでいません: {3}"},
    {Phrase::ExportStopped, "stopped; {1} of {2} games were written", "中止しました。{2}局中{1}局を書き込みました"},
    {Phrase::FindTakesOneList, "find takes one GAMELIST", "find には GAMELIST を1つ指定してください"},
    {Phrase::NotAResult, "--result takes first, second or none, not '{1}'",
     "--result に '{1}' は指定できません (first、second、none のどれか)"},
    {Phrase::NotAPosition, "'{1}' is not a position in SFEN: {2}", "'{1}' はSFENの局面ではありません: {2}"},
    {Phrase::NotAUsiMove, "'{1}' is not a move in USI notation (7g7f, P*5e, 2c2b+)",
     "'{1}' はUSI形式の指し手ではありません (7g7f、P*5e、2c2b+ など)"},
    {Phrase::MovesNeeded, "option '--moves' needs moves in USI notation (7g7f 3c3d)",
     "オプション '--moves' にはUSI形式の指し手 (7g7f 3c3d など) を付けてください"},
    {Phrase::NoShiftJisText, "{1} '{2}' holds characters that Shift-JIS lacks, which no stored name can hold",
     "{1} の '{2}' にはShift-JISにない文字があり、どの名前にも含まれません"},
    {Phrase::FromAfterTo, "--from {1} is later than --to {2}", "--from {1} が --to {2} より後の日付です"},
    {Phrase::NotAGameList, "--games takes game numbers and ranges such as 1-10,15,20- (or - for standard input), "
                           "not '{1}'",
     "--games に '{1}' は指定できません (1-10,15,20- のような番号と範囲、標準入力なら -)"},
    {Phrase::NotAGameNumber, "line {1} of standard input is not a game number: '{2}'",
     "標準入力の{1}行目は局の番号ではありません: '{2}'"},
    {Phrase::MergeNeedsPaths, "merge takes an OUTPUT and one or more GAMELISTs",
     "merge には OUTPUT と1つ以上の GAMELIST を指定してください"},
    {Phrase::OptionTwice, "option '{1}' is given more than once", "オプション '{1}' が2回以上指定されています"},
    {Phrase::Merged, "{1} {1:game|games} of {2} game {2:list|lists} written to {3}",
     "{2}個の棋譜リストの{1}局を {3} に書き込みました"},
    {Phrase::OutputIsInput, "the OUTPUT {1} is the GAMELIST {2} (or its move file); nothing was written",
     "OUTPUT の {1} は GAMELIST の {2} (またはその指し手ファイル) です。何も書き込んでいません"},
    {Phrase::NotAThreadCount, "--threads takes a number from 1 to 64, not '{1}'",
     "--threads に '{1}' は指定できません (1から64までの数)"},
};
static_assert(std::size(kWords) == static_cast<std::size_t>(Phrase::Count));

constexpr bool InOrder() {
    for (std::size_t i = 0; i < std::size(kWords); ++i)
        if (kWords[i].phrase != static_cast<Phrase>(i)) return false;
    return true;
}
static_assert(InOrder(), "kWords is indexed by Phrase");

// The field that "{N" names, or kNoField when N is no digit of a field given.
constexpr std::size_t kNoField = static_cast<std::size_t>(-1);
std::size_t FieldIndex(char digit, std::size_t count) {
    const std::size_t i = static_cast<std::size_t>(digit - '1');
    return digit >= '1' && digit <= '9' && i < count ? i : kNoField;
}

}  // namespace

Language LanguageOfLocale(std::string_view name) {
    return name.starts_with("ja") ? Language::Japanese : Language::English;
}

Language LanguageOfCodePage(unsigned codePage) { return codePage == 932 ? Language::Japanese : Language::English; }

std::string Say(Language language, Phrase phrase, std::initializer_list<std::string_view> fields) {
    const Words& words = kWords[static_cast<std::size_t>(phrase)];
    const std::string_view text = language == Language::Japanese ? words.japanese : words.english;
    const std::string_view* field = fields.begin();
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::size_t close = text[at] == '{' ? text.find('}', at) : std::string_view::npos;
        const std::size_t index = close != std::string_view::npos ? FieldIndex(text[at + 1], fields.size()) : kNoField;
        if (index == kNoField) {
            out += text[at];
            continue;
        }
        const std::string_view choice = text.substr(at + 2, close - at - 2);  // "" or ":one|other"
        const std::size_t bar = choice.find('|');
        out += choice.empty()            ? field[index]
               : field[index] == "1" ? choice.substr(1, bar - 1)
                                     : choice.substr(bar + 1);
        at = close;
    }
    return out;
}

std::string SummaryOf(Language language, const SummaryCounts& c) {
    const auto n = [](std::int64_t count) { return std::to_string(count); };
    const struct {
        std::int64_t count;
        Phrase phrase;
        std::int64_t of;
    } parts[] = {
        {c.filesWithoutGame, Phrase::FilesGaveNoGame, c.filesMatched},
        {c.gamesSkipped, Phrase::GamesNotWritten, 0},
        {c.gamesInDoubt, Phrase::GamesInDoubt, c.gamesWritten},
        {c.gamesMended, Phrase::GamesMended, 0},
        {c.gamesNotStored, Phrase::GamesNotStored, 0},
        {c.filesUnmapped, Phrase::FilesUnmapped, 0},
        {c.filesOtherFormat, Phrase::FilesOtherFormat, 0},
    };
    std::string text;
    for (const auto& part : parts) {
        if (part.count == 0) continue;
        if (!text.empty()) text += Say(language, Phrase::SummaryJoin);
        text += Say(language, part.phrase, {n(part.count), n(part.of)});
    }
    return text.empty() ? text : text + Say(language, Phrase::SummaryEnd);
}

std::string ReasonIn(Language language, std::string_view reason) {
    if (language == Language::English) return std::string(reason);
    for (Phrase own :
         {Phrase::HeldByAnotherProgram, Phrase::NotARegularFile, Phrase::SameAsAKi2File, Phrase::NameThePatternMatches,
          Phrase::OutputOfTheRun, Phrase::MoveFileIsList})
        if (reason == Say(Language::English, own)) return Say(language, own);
    const std::string sameFile = Say(Language::English, Phrase::SameFileAs, {""});
    if (reason.starts_with(sameFile)) return Say(language, Phrase::SameFileAs, {reason.substr(sameFile.size())});
    return std::string(reason);
}

}  // namespace kumiban
