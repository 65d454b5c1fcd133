#include "convert/language.h"

#include <cstddef>

namespace kumiban {
namespace {

struct Words {
    Phrase phrase;  // the row's own phrase, so that the table's order is checked where it is built
    std::string_view english, japanese;
};

constexpr Words kWords[] = {
    {Phrase::FilesGaveNoGame, "{1} of {2} {2:file|files} gave no game",
     "{2}ファイル中{1}ファイルは棋譜になりませんでした"},
    {Phrase::GamesNotWritten, "{1} {1:game was|games were} not written", "{1}局は書き込みませんでした"},
    {Phrase::GamesInDoubt, "{1} of {2} {2:game|games} {1:holds|hold} moves in doubt",
     "{2}局中{1}局に疑わしい指し手があります"},
    {Phrase::GamesMended, "{1} {1:game has|games have} moves taken other than written",
     "{1}局に書かれたとおりには読めなかった指し手があります"},
    {Phrase::GamesCut, "{1} {1:game was|games were} cut at the 256 moves a game can hold",
     "{1}局は保存できる256手で切りました"},
    {Phrase::GamesEmpty, "{1} {1:game has|games have} no moves", "{1}局は指し手がありません"},
    {Phrase::GamesNotStored, "{1} {1:game holds|games hold} side lines, comments or times, which are not stored",
     "{1}局の変化・コメント・消費時間は保存していません"},
    {Phrase::FilesUnmapped, "{1} {1:file has|files have} characters that Shift-JIS lacks",
     "{1}ファイルにShift-JISにない文字があります"},
    {Phrase::FilesOtherFormat,
     "{1} {1:file looks|files look} like KIF, CSA or KI2 in UTF-8 or UTF-16, which --lenient (ほかの書式の棋譜も読む) reads",
     "{1}ファイルはKIF、CSAまたはUTF-8/UTF-16のKI2のようです。--lenient (ほかの書式の棋譜も読む) で読めます"},
    {Phrase::PartsJoin, "; ", "。"},
    {Phrase::PartsEnd, ".", "。"},
    {Phrase::ListJoin, ", ", "、"},
    {Phrase::ReportNamesThem, " The report names them.", "詳しくはレポートにあります。"},
    {Phrase::ReportOptionNamesThem, " --report FILE names them.", "詳しくは --report FILE で書き出せます。"},

    {Phrase::GameHead, "game {1}", "第{1}局"},
    {Phrase::UnwrittenGameHead, "a game not written", "書き込まなかった局"},
    {Phrase::MoveHead, "move {1} {2}", "{1}手目 {2}"},
    {Phrase::NoGame, "no game: {1}", "棋譜になりませんでした: {1}"},
    {Phrase::NoPermissionToRead, "no permission to read it", "読み込む権限がありません"},
    {Phrase::PathTooLong, "the folder and the name make too long a path",
     "フォルダ名とファイル名を合わせたパスが長すぎます"},
    {Phrase::NoFirstLine, "no 先手： line", "先手： の行がありません"},
    {Phrase::LooksUtf8, "looks like UTF-8, not Shift-JIS (the lenient reading takes it)",
     "Shift-JISではなくUTF-8のようです。--lenient (ほかの書式の棋譜も読む) で読めます"},
    {Phrase::LooksUtf16, "looks like UTF-16, not Shift-JIS (the lenient reading takes it with a byte-order mark)",
     "Shift-JISではなくUTF-16のようです。BOMがあれば --lenient (ほかの書式の棋譜も読む) で読めます"},
    {Phrase::NoRecord, "nothing in it reads as a game record", "棋譜として読める部分がありません"},
    {Phrase::OnlyHandicaps,
     "only games that do not start from the standard position (a handicap, a board diagram, pieces in hand), which "
     "the format has no place for",
     "平手の初期局面から始まらない棋譜 (駒落ち、局面図、持駒のあるもの) だけで、組盤形式には入れられません"},
    {Phrase::Unmapped, "{1} {1:character|characters} that Shift-JIS lacks written 〓",
     "Shift-JISにない文字{1}個を〓と書きました"},
    {Phrase::LooksLike, "looks like {1}, which the lenient reading takes (--lenient, ほかの書式の棋譜も読む)",
     "{1}の棋譜のようです。--lenient (ほかの書式の棋譜も読む) で読めます"},
    {Phrase::LooksLikeIn, "looks like {1} in {2}, which the lenient reading takes (--lenient, ほかの書式の棋譜も読む)",
     "{2}の{1}の棋譜のようです。--lenient (ほかの書式の棋譜も読む) で読めます"},
    {Phrase::NoSecondLine,
     "no 後手： line: the second player and the result are the game before's, and no move was read",
     "後手： の行がありません。後手と勝敗は前の局のままで、指し手は読んでいません"},
    {Phrase::NoMoves, "no move: written with an empty move block",
     "指し手がありません。指し手のない局として書き込みました"},
    {Phrase::HandicapNotWritten,
     "not from the standard starting position (手合割 other than 平手, a board diagram, pieces in hand): not written, "
     "the format has no place for it",
     "平手の初期局面から始まりません (平手以外の手合割、局面図、持駒)。組盤形式には入れられないので、書き込んでいません"},
    {Phrase::HandicapReplayed,
     "a handicap game (手合割): replayed from the even starting position, the format has no place for another one",
     "駒落ちの棋譜 (手合割) です。組盤形式には平手の初期局面しかないので、そこから指し手を再生しました"},
    {Phrase::MoreGames,
     "the file goes on with another game (a 先手： line after the moves began), which is not read as a game of its "
     "own (the lenient reading takes each)",
     "指し手の後に 先手： の行があり、次の棋譜が続いていますが、別の局としては読んでいません。--lenient "
     "(ほかの書式の棋譜も読む) なら1局ずつ読みます"},
    {Phrase::Unresolved, "no piece can make it: nothing was played, the stored source is the move before's",
     "この手を指せる駒がありません。盤面は動かさず、移動元は前の手のものを保存しました"},
    {Phrase::DropNotHeld, "stored as a drop of a kind the mover held none of",
     "持駒にない駒を打つ手として保存しました"},
    {Phrase::DragonSecondSearch, "the dragon was found only with 右/左 ignored",
     "右・左を無視して探した竜を動かしました"},
    {Phrase::MendedSource, "the first piece found was pinned: another one was taken",
     "最初に見つかった駒は動かすと王手になるので、別の駒を動かしました"},
    {Phrase::MendedToDrop, "no piece could make it legally: stored as a drop",
     "合法に指せる駒がないので、打つ手として保存しました"},
    {Phrase::SourceNotMover, "the written source holds no piece of the mover: the notation was searched",
     "書かれた移動元に手番側の駒がないので、表記から駒を探しました"},
    {Phrase::NotAsWritten,
     "the source does not hold the piece written, or the mover holds none to drop: played as written",
     "移動元に書かれた駒がないか、打つ駒が持駒にありませんが、書かれたとおりに指しました"},
    {Phrase::PastSixth, "behind the sixth move of a line", "1行の7手目以降の"},
    {Phrase::OutOfTurn, "out of the ▲△ turn on their line", "行の中で▲△の順番に合わない"},
    {Phrase::AfterShortLine, "on move lines after a line of fewer than six moves", "6手に満たない行より後の行の"},
    {Phrase::GoteLine, "on lines beginning with △", "△で始まる行の"},
    {Phrase::MovesNotRead, "{1} {1:move|moves} not read, {2} (after move {3}, {4} {4:line|lines})",
     "{2}{1}手を読んでいません ({3}手目の後、{4}行)"},
    {Phrase::CutAt256, "cut at the 256 moves a game can hold: {1} {1:move|moves} from move {2} on not stored",
     "保存できる256手で切りました。{2}手目からの{1}手は保存していません"},
    {Phrase::SideLines, "side lines (変化)", "変化"},
    {Phrase::Comments, "comments", "コメント"},
    {Phrase::Times, "times (消費時間)", "消費時間"},
    {Phrase::NotStored, "read past, not stored: {1}", "{1}は読み飛ばし、保存していません"},
    {Phrase::TheDate, "the date", "日付"},
    {Phrase::TheFirstPlayer, "the first player", "先手の名前"},
    {Phrase::TheSecondPlayer, "the second player", "後手の名前"},
    {Phrase::TheResult, "the result", "勝敗"},
    {Phrase::Carried, "{1} not in its record: as an earlier game or the default left it",
     "{1}が棋譜にないので、前の局か既定の値のままです"},

    {Phrase::HeldByAnotherProgram, "held by another program", "ほかのプログラムが使用中です"},
    {Phrase::NotARegularFile, "not a regular file", "通常のファイルではありません"},
    {Phrase::ReplacedWhileTaken, "replaced while it was taken", "使用中に別のファイルに置き換えられました"},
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
    {Phrase::NotAGameList,
     "--games takes game numbers and ranges such as 1-10,15,20- (or - for standard input), "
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
        out += choice.empty() ? field[index] : field[index] == "1" ? choice.substr(1, bar - 1) : choice.substr(bar + 1);
        at = close;
    }
    return out;
}

}  // namespace kumiban
