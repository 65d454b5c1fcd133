// The words Kumiban adds beside a run's messages, in English and Japanese: the summary and the lines of
// a run's report, the run's own reasons, and the language of a locale or a code page.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "convert/batch_run.h"
#include "convert/language.h"
#include "convert/run_report.h"
#include "tests/support.h"
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace kumiban {
namespace {

namespace fs = std::filesystem;

TEST(Language, OfTheLocaleAndTheCodePage) {
    const struct {
        const char* name;
        Language language;
    } locales[] = {
        {"ja_JP.UTF-8", Language::Japanese}, {"ja_JP.eucJP", Language::Japanese},
        {"ja", Language::Japanese},          {"C", Language::English},
        {"C.UTF-8", Language::English},      {"en_US.UTF-8", Language::English},
        {"POSIX", Language::English},        {"", Language::English},
    };
    for (const auto& l : locales) EXPECT_EQ(LanguageOfLocale(l.name), l.language) << l.name;
    EXPECT_EQ(LanguageOfCodePage(932), Language::Japanese);
    EXPECT_EQ(LanguageOfCodePage(1252), Language::English);
    EXPECT_EQ(LanguageOfCodePage(65001), Language::English);
}

// Every part of the summary, one and more than one, in both languages; the Japanese one puts the whole
// before the part. The games cut at 256 moves are their own part, not moves in doubt.
TEST(Language, SummaryInBothLanguages) {
    const auto counts = [](std::initializer_list<std::pair<int RunReport::*, int>> fields) {
        RunReport report;
        for (const auto& [field, value] : fields) report.*field = value;
        return report;
    };
    using R = RunReport;
    const struct {
        RunReport report;
        std::string english, japanese;
    } cases[] = {
        {{}, "", ""},
        {counts({{&R::filesMatched, 1}, {&R::filesWithoutGame, 1}}), "1 of 1 file gave no game.",
         "1ファイル中1ファイルは棋譜になりませんでした。"},
        {counts({{&R::filesMatched, 3}, {&R::gamesWritten, 3}, {&R::gamesCut, 1}, {&R::gamesEmpty, 2}}),
         "1 game was cut at the 256 moves a game can hold; 2 games have no moves.",
         "1局は保存できる256手で切りました。2局は指し手がありません。"},
        {counts({{&R::filesMatched, 1}, {&R::gamesWritten, 1}, {&R::gamesEmpty, 1}}), "1 game has no moves.",
         "1局は指し手がありません。"},
        {counts({{&R::filesMatched, 30}, {&R::filesWithoutGame, 2}, {&R::gamesWritten, 28}, {&R::gamesInDoubt, 1}}),
         "2 of 30 files gave no game; 1 of 28 games holds moves in doubt.",
         "30ファイル中2ファイルは棋譜になりませんでした。28局中1局に疑わしい指し手があります。"},
        {counts({{&R::filesMatched, 3},
                 {&R::gamesWritten, 2},
                 {&R::gamesSkipped, 1},
                 {&R::gamesInDoubt, 2},
                 {&R::gamesMended, 1},
                 {&R::gamesCut, 1},
                 {&R::gamesNotStored, 1},
                 {&R::filesUnmapped, 2},
                 {&R::filesOtherFormat, 1}}),
         "1 game was not written; 2 of 2 games hold moves in doubt; 1 game has moves taken other than written; 1 game "
         "was cut at the 256 moves a game can hold; 1 game holds side lines, comments or times, which are not stored; "
         "2 files have characters that Shift-JIS lacks; 1 file looks like KIF, CSA or KI2 in UTF-8 or UTF-16, which "
         "--lenient (ほかの書式の棋譜も読む) reads.",
         "1局は書き込みませんでした。2局中2局に疑わしい指し手があります。1局に書かれたとおりには読めなかった指し手があります。"
         "1局は保存できる256手で切りました。1局の変化・コメント・消費時間は保存していません。"
         "2ファイルにShift-JISにない文字があります。1ファイルはKIF、CSAまたはUTF-8/UTF-16のKI2のようです。"
         "--lenient (ほかの書式の棋譜も読む) で読めます。"},
        {counts({{&R::filesMatched, 2},
                 {&R::gamesWritten, 5},
                 {&R::gamesSkipped, 2},
                 {&R::gamesMended, 2},
                 {&R::gamesCut, 3},
                 {&R::gamesNotStored, 2},
                 {&R::filesUnmapped, 1},
                 {&R::filesOtherFormat, 2}}),
         "2 games were not written; 2 games have moves taken other than written; 3 games were cut at the 256 moves a "
         "game can hold; 2 games hold side lines, comments or times, which are not stored; 1 file has characters that "
         "Shift-JIS lacks; 2 files look like KIF, CSA or KI2 in UTF-8 or UTF-16, which --lenient (ほかの書式の棋譜も読む) "
         "reads.",
         "2局は書き込みませんでした。2局に書かれたとおりには読めなかった指し手があります。3局は保存できる256手で切りました。"
         "2局の変化・コメント・消費時間は保存していません。1ファイルにShift-JISにない文字があります。"
         "2ファイルはKIF、CSAまたはUTF-8/UTF-16のKI2のようです。--lenient (ほかの書式の棋譜も読む) で読めます。"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReportSummary(c.report, Language::English), c.english);
        EXPECT_EQ(ReportSummary(c.report, Language::Japanese), c.japanese);
    }
}

FileReport File(std::string name, InputProblem unread, NoGameReason noGame = NoGameReason::None) {
    FileReport file;
    file.name = std::move(name);
    file.unread = unread;
    file.noGame = noGame;
    return file;
}

GameReport Game(int number, GameNotes notes = {}) {
    GameReport game;
    game.number = number;
    game.notes = notes;
    return game;
}

// Every reason a file gives no game, the formats a strict run names, each note on a game, each doubt
// of a move (two on one move), and each rule that leaves moves out, 256 moves among them.
RunReport StrictReport() {
    RunReport report;
    for (InputProblem unread :
         {InputProblem::NotRegular, InputProblem::Held, InputProblem::NoPermission, InputProblem::TooLong})
        report.files.push_back(File("a.ki2", unread));
    report.files.push_back(File("b.ki2", InputProblem::None, NoGameReason::NoFirstLine));
    report.files.push_back(File("c.ki2", InputProblem::None, NoGameReason::LooksUtf8));
    report.files.push_back(File("d.ki2", InputProblem::None, NoGameReason::LooksUtf16));
    FileReport kif = File("e.kif", InputProblem::None);
    kif.looksLike = RecordFormat::Kif;
    kif.games.push_back(Game(1, GameNote::NoMoves));
    report.files.push_back(kif);
    FileReport ki2 = File("f.ki2", InputProblem::None);
    GameReport game = Game(2, {GameNote::SecondLineMissing, GameNote::Handicap, GameNote::MoreGames});
    game.moveNotes = {{37, MoveDoubt::DropNotHeld, "▲２六金"},
                      {38, MoveDoubt::Unresolved, "△５五馬"},
                      {39, MoveDoubt::DragonSecondSearch, "▲２一竜右"},
                      {40, {MoveDoubt::MendedSource, MoveDoubt::MendedToDrop}, "△５二金"}};
    game.lost = {{LostRule::PastSixth, 36, 1, 2},
                 {LostRule::OutOfTurn, 50, 2, 1},
                 {LostRule::AfterShortLine, 60, 3, 18},
                 {LostRule::GoteLine, 70, 1, 6},
                 {LostRule::Past256, 256, 1, 4}};
    ki2.games.push_back(game);
    report.files.push_back(ki2);
    return report;
}

const char* const kStrictEnglish =
    "a.ki2: no game: not a regular file\n"
    "a.ki2: no game: held by another program\n"
    "a.ki2: no game: no permission to read it\n"
    "a.ki2: no game: the folder and the name make too long a path\n"
    "b.ki2: no game: no 先手： line\n"
    "c.ki2: no game: looks like UTF-8, not Shift-JIS (the lenient reading takes it)\n"
    "d.ki2: no game: looks like UTF-16, not Shift-JIS (the lenient reading takes it with a byte-order mark)\n"
    "e.kif: looks like KIF, which the lenient reading takes (--lenient, ほかの書式の棋譜も読む)\n"
    "e.kif: game 1: no move: written with an empty move block\n"
    "f.ki2: game 2: no 後手： line: the second player and the result are the game before's, and no move was read\n"
    "f.ki2: game 2: a handicap game (手合割): replayed from the even starting position, the format has no place for "
    "another one\n"
    "f.ki2: game 2: the file goes on with another game (a 先手： line after the moves began), which is not read as a "
    "game of its own (the lenient reading takes each)\n"
    "f.ki2: game 2: move 37 ▲２六金: stored as a drop of a kind the mover held none of\n"
    "f.ki2: game 2: move 38 △５五馬: no piece can make it: nothing was played, the stored source is the move before's\n"
    "f.ki2: game 2: move 39 ▲２一竜右: the dragon was found only with 右/左 ignored\n"
    "f.ki2: game 2: move 40 △５二金: the first piece found was pinned: another one was taken; no piece could make it "
    "legally: stored as a drop\n"
    "f.ki2: game 2: 2 moves not read, behind the sixth move of a line (after move 36, 1 line)\n"
    "f.ki2: game 2: 1 move not read, out of the ▲△ turn on their line (after move 50, 2 lines)\n"
    "f.ki2: game 2: 18 moves not read, on move lines after a line of fewer than six moves (after move 60, 3 lines)\n"
    "f.ki2: game 2: 6 moves not read, on lines beginning with △ (after move 70, 1 line)\n"
    "f.ki2: game 2: cut at the 256 moves a game can hold: 4 moves from move 257 on not stored\n";

const char* const kStrictJapanese =
    "a.ki2: 棋譜になりませんでした: 通常のファイルではありません\n"
    "a.ki2: 棋譜になりませんでした: ほかのプログラムが使用中です\n"
    "a.ki2: 棋譜になりませんでした: 読み込む権限がありません\n"
    "a.ki2: 棋譜になりませんでした: フォルダ名とファイル名を合わせたパスが長すぎます\n"
    "b.ki2: 棋譜になりませんでした: 先手： の行がありません\n"
    "c.ki2: 棋譜になりませんでした: Shift-JISではなくUTF-8のようです。--lenient (ほかの書式の棋譜も読む) で読めます\n"
    "d.ki2: 棋譜になりませんでした: Shift-JISではなくUTF-16のようです。BOMがあれば --lenient (ほかの書式の棋譜も読む) "
    "で読めます\n"
    "e.kif: KIFの棋譜のようです。--lenient (ほかの書式の棋譜も読む) で読めます\n"
    "e.kif: 第1局: 指し手がありません。指し手のない局として書き込みました\n"
    "f.ki2: 第2局: 後手： の行がありません。後手と勝敗は前の局のままで、指し手は読んでいません\n"
    "f.ki2: 第2局: 駒落ちの棋譜 (手合割) です。組盤形式には平手の初期局面しかないので、そこから指し手を再生しました\n"
    "f.ki2: 第2局: 指し手の後に 先手： の行があり、次の棋譜が続いていますが、別の局としては読んでいません。--lenient "
    "(ほかの書式の棋譜も読む) なら1局ずつ読みます\n"
    "f.ki2: 第2局: 37手目 ▲２六金: 持駒にない駒を打つ手として保存しました\n"
    "f.ki2: 第2局: 38手目 △５五馬: この手を指せる駒がありません。盤面は動かさず、移動元は前の手のものを保存しました\n"
    "f.ki2: 第2局: 39手目 ▲２一竜右: 右・左を無視して探した竜を動かしました\n"
    "f.ki2: 第2局: 40手目 △５二金: 最初に見つかった駒は動かすと王手になるので、別の駒を動かしました。"
    "合法に指せる駒がないので、打つ手として保存しました\n"
    "f.ki2: 第2局: 1行の7手目以降の2手を読んでいません (36手目の後、1行)\n"
    "f.ki2: 第2局: 行の中で▲△の順番に合わない1手を読んでいません (50手目の後、2行)\n"
    "f.ki2: 第2局: 6手に満たない行より後の行の18手を読んでいません (60手目の後、3行)\n"
    "f.ki2: 第2局: △で始まる行の6手を読んでいません (70手目の後、1行)\n"
    "f.ki2: 第2局: 保存できる256手で切りました。257手目からの4手は保存していません\n";

// What only the lenient reading notes: files without a record or with handicaps only, a game not
// written, characters that Shift-JIS lacks, the parts not stored, the fields carried, sources mended.
RunReport LenientReport() {
    RunReport report;
    report.lenient = true;
    FileReport utf8 = File("g.ki2", InputProblem::None, NoGameReason::LooksUtf8);  // no line of another format
    report.files.push_back(File("h.kif", InputProblem::None, NoGameReason::NoRecord));
    FileReport handicaps = File("i.kif", InputProblem::None, NoGameReason::Handicap);
    GameReport unwritten = Game(0, GameNote::Handicap);
    unwritten.carried = HeaderField::Date;
    handicaps.games.push_back(unwritten);
    report.files.push_back(handicaps);
    FileReport kif = File("j.kif", InputProblem::None);
    kif.unmapped = 1;
    GameReport game = Game(3);
    game.moveNotes = {{1, {MoveDoubt::SourceNotMover}, "▲７六歩(78)"}, {2, MoveDoubt::NotAsWritten, "△３四歩(43)"}};
    game.unstored = {Unstored::SideLines, Unstored::Comments, Unstored::Times};
    game.carried = {HeaderField::Date, HeaderField::FirstName, HeaderField::SecondName, HeaderField::Result};
    kif.games.push_back(game);
    report.files.push_back(kif);
    FileReport some = File("k.ki2", InputProblem::None);
    some.unmapped = 3;
    GameReport partly = Game(4);
    partly.unstored = Unstored::Comments;
    partly.carried = HeaderField::SecondName;
    some.games.push_back(partly);
    report.files.push_back(some);
    report.files.push_back(utf8);
    return report;
}

const char* const kLenientEnglish =
    "h.kif: no game: nothing in it reads as a game record\n"
    "i.kif: no game: only games that do not start from the standard position (a handicap, a board diagram, pieces "
    "in hand), which the format has no place for\n"
    "i.kif: a game not written: not from the standard starting position (手合割 other than 平手, a board diagram, "
    "pieces in hand): not written, the format has no place for it\n"
    "i.kif: a game not written: the date not in its record: as an earlier game or the default left it\n"
    "j.kif: 1 character that Shift-JIS lacks written 〓\n"
    "j.kif: game 3: move 1 ▲７六歩(78): the written source holds no piece of the mover: the notation was searched\n"
    "j.kif: game 3: move 2 △３四歩(43): the source does not hold the piece written, or the mover holds none to drop: "
    "played as written\n"
    "j.kif: game 3: read past, not stored: side lines (変化), comments, times (消費時間)\n"
    "j.kif: game 3: the date, the first player, the second player, the result not in its record: as an earlier game "
    "or the default left it\n"
    "k.ki2: 3 characters that Shift-JIS lacks written 〓\n"
    "k.ki2: game 4: read past, not stored: comments\n"
    "k.ki2: game 4: the second player not in its record: as an earlier game or the default left it\n"
    "g.ki2: no game: looks like UTF-8, not Shift-JIS (the lenient reading takes it)\n";

const char* const kLenientJapanese =
    "h.kif: 棋譜になりませんでした: 棋譜として読める部分がありません\n"
    "i.kif: 棋譜になりませんでした: 平手の初期局面から始まらない棋譜 (駒落ち、局面図、持駒のあるもの) だけで、"
    "組盤形式には入れられません\n"
    "i.kif: 書き込まなかった局: 平手の初期局面から始まりません (平手以外の手合割、局面図、持駒)。"
    "組盤形式には入れられないので、書き込んでいません\n"
    "i.kif: 書き込まなかった局: 日付が棋譜にないので、前の局か既定の値のままです\n"
    "j.kif: Shift-JISにない文字1個を〓と書きました\n"
    "j.kif: 第3局: 1手目 ▲７六歩(78): 書かれた移動元に手番側の駒がないので、表記から駒を探しました\n"
    "j.kif: 第3局: 2手目 △３四歩(43): 移動元に書かれた駒がないか、打つ駒が持駒にありませんが、書かれたとおりに指しました\n"
    "j.kif: 第3局: 変化、コメント、消費時間は読み飛ばし、保存していません\n"
    "j.kif: 第3局: 日付、先手の名前、後手の名前、勝敗が棋譜にないので、前の局か既定の値のままです\n"
    "k.ki2: Shift-JISにない文字3個を〓と書きました\n"
    "k.ki2: 第4局: コメントは読み飛ばし、保存していません\n"
    "k.ki2: 第4局: 後手の名前が棋譜にないので、前の局か既定の値のままです\n"
    "g.ki2: 棋譜になりませんでした: Shift-JISではなくUTF-8のようです。--lenient (ほかの書式の棋譜も読む) で読めます\n";

// Each line of the details in both languages, in the report's order.
TEST(Language, ReportDetailsInBothLanguages) {
    const struct {
        const char* what;
        RunReport report;
        const char *english, *japanese;
    } cases[] = {
        {"strict", StrictReport(), kStrictEnglish, kStrictJapanese},
        {"lenient", LenientReport(), kLenientEnglish, kLenientJapanese},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReportDetails(c.report, Language::English), c.english);
        EXPECT_EQ(ReportDetails(c.report, Language::Japanese), c.japanese);
    }
}

// The lines as a table takes them: the place apart from the note, a game not written told from the file.
TEST(Language, ReportLinesHoldTheirPlaceApart) {
    const std::vector<ReportLine> strict = ReportDetailLines(StrictReport(), Language::Japanese);
    ASSERT_EQ(strict.size(), 21u);
    EXPECT_EQ(strict[0],
              (ReportLine{"a.ki2", 0, 0, "", "棋譜になりませんでした: 通常のファイルではありません", false}));
    EXPECT_EQ(strict[12], (ReportLine{"f.ki2", 2, 37, "▲２六金", "持駒にない駒を打つ手として保存しました", false}));
    EXPECT_EQ(strict[20], (ReportLine{"f.ki2", 2, 0, "",
                                      "保存できる256手で切りました。257手目からの4手は保存していません", false}));
    const std::vector<ReportLine> lenient = ReportDetailLines(LenientReport(), Language::English);
    ASSERT_GE(lenient.size(), 4u);
    EXPECT_EQ(lenient[1].unwritten, false);
    EXPECT_EQ(lenient[3], (ReportLine{"i.kif", 0, 0, "",
                                      "the date not in its record: as an earlier game or the default "
                                      "left it",
                                      true}));
}

struct Ran {
    RunOutcome outcome;
    std::string report;  // the JSON Lines written
};

// The run's own reasons in the language it is given; the system's as the system gives them, and the
// messages and the report's JSON the same in both.
TEST(Language, TheRunsReasonsInItsLanguage) {
    test::TempDir dir;
    fs::create_directory(dir / "g");
    test::WriteFile(dir / "g/a.ki2", test::Sjis("先手：甲\n後手：乙\n▲７六歩\n"));
    test::WriteFile(dir / "g/b.ki2", "先手：甲\n後手：乙\n▲７六歩\n");  // UTF-8: the JSON gives a reason
    test::WriteFile(dir / "g/notes.txt", "mine");
    fs::create_directory(dir / "folder.mix");
    const auto run = [&](Language language, const std::string& pattern, const std::string& output,
                         const std::string& reportPath) {
        GameState state;
        const ReportOutput to{reportPath};
        const RunOutcome outcome = RunBatchConversionWith(
            pattern, output, state, {.reportTo = reportPath.empty() ? nullptr : &to, .language = language}, nullptr);
        return Ran{outcome, reportPath.empty() || !outcome.converted() ? "" : test::ReadFile(reportPath)};
    };
    const struct {
        const char* what;
        std::string pattern, output, report;
        std::string english, japanese;
    } cases[] = {
        {"the move file as output", dir / "g/*.ki2", dir / "out.mKF", "", "the move file would be the game list itself",
         "指し手ファイルが組盤形式ファイルそのものになります"},
        {"a folder as output", dir / "g/*.ki2", dir / "folder.mix", "", "not a regular file",
         "通常のファイルではありません"},
        {"the report at the move file", dir / "g/*.ki2", dir / "out.mix", dir / "out.mKF", "an output file of the run",
         "この変換の出力ファイルです"},
        {"the report at a matched name", dir / "g/*", dir / "out.mix", dir / "g/notes.txt",
         "a name that the pattern matches", "パターンが指す名前です"},
        {"no folder for the output", dir / "g/*.ki2", dir / "none/out.mix", "", DescribeError(SystemError{ENOENT}),
         DescribeError(SystemError{ENOENT})},
        {"a conversion", dir / "g/*.ki2", dir / "out.mix", dir / "r.jsonl", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Ran english = run(Language::English, c.pattern, c.output, c.report);
        const Ran japanese = run(Language::Japanese, c.pattern, c.output, c.report);
        EXPECT_EQ(english.outcome.reason, c.english);
        EXPECT_EQ(japanese.outcome.reason, c.japanese);
        EXPECT_EQ(japanese.outcome.message, english.outcome.message);
        EXPECT_EQ(japanese.report, english.report);
    }
    const std::string json = run(Language::Japanese, dir / "g/*.ki2", dir / "out.mix", dir / "r.jsonl").report;
    EXPECT_NE(json.find("\"skipped\":\"utf-8\",\"reason\":\"looks like UTF-8, not Shift-JIS (the lenient reading takes "
                        "it)\"}\n"),
              std::string::npos)
        << json;
#ifndef _WIN32
    const int held = ::open((dir / "out.mix").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_EQ(run(Language::Japanese, dir / "g/*.ki2", dir / "out.mix", "").outcome.reason,
              "ほかのプログラムが使用中です");
    EXPECT_EQ(run(Language::English, dir / "g/*.ki2", dir / "out.mix", "").outcome.reason, "held by another program");
    ::close(held);
    fs::create_hard_link(dir / "g/a.ki2", dir / "linked.jsonl");
    EXPECT_EQ(run(Language::Japanese, dir / "g/*.ki2", dir / "out.mix", dir / "linked.jsonl").outcome.reason,
              "パターンが指すKI2ファイルと同じファイルです");
#endif
}

// Fields stand where their numbers say, English counts take the form their field calls for, and a brace
// that names no field given stays as it is.
TEST(Language, FieldsInPlace) {
    EXPECT_EQ(Say(Language::English, Phrase::CannotWriteReport, {"r.json", "Permission denied"}),
              "cannot write the report r.json: Permission denied");
    EXPECT_EQ(Say(Language::Japanese, Phrase::FilesGaveNoGame, {"2", "30"}),
              "30ファイル中2ファイルは棋譜になりませんでした");
    EXPECT_EQ(Say(Language::English, Phrase::UnknownOption, {"--{n}"}), "unknown option '--{n}'");
    EXPECT_EQ(Say(Language::English, Phrase::UnknownOption), "unknown option '{1}'");
}

}  // namespace
}  // namespace kumiban
