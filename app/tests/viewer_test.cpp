// The game viewer on real widgets and real files: pairs converted by kumiban-cli from the samples and
// from small KI2 fixtures, the board compared with a replay of the samples' USI moves made here on a
// board of its own, searches through the window's controls, records compared with kumiban-cli export.
#include <functional>
#include <map>
#include <optional>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "app/kumiban_app.h"
#include "app/kumiban_dlg.h"
#include "app/start_up.h"
#include "app/tests/support.h"
#include "app/viewer_board.h"
#include "app/viewer_list_model.h"
#include "app/viewer_wnd.h"

Q_DECLARE_METATYPE(DialogLanguage)

namespace {

// Runs kumiban-cli; its exit status.
int Cli(const QStringList& args, QByteArray* err = nullptr) {
    QProcess cli;
    cli.start(QStringLiteral(KUMIBAN_CLI), args);
    if (!cli.waitForFinished(60000)) return -1;
    if (err) *err = cli.readAllStandardError();
    return cli.exitCode();
}

// A board of its own for the samples' USI moves: SFEN letters by file and rank ("+P", "k"), counts in
// hand by side and letter.
class UsiBoard {
public:
    UsiBoard() {
        const char* ranks[9] = {"lnsgkgsnl", "1r5b1", "ppppppppp", "9", "9", "9", "PPPPPPPPP", "1B5R1", "LNSGKGSNL"};
        for (int rank = 1; rank <= 9; ++rank) {
            int file = 9;
            for (const char* c = ranks[rank - 1]; *c; ++c) {
                if (*c >= '1' && *c <= '9') file -= *c - '0';
                else square_[file--][rank] = QString(QLatin1Char(*c));
            }
        }
    }

    // 7g7f, P*5e, 2c2b+.
    void Play(const QString& move) {
        const int toFile = move[2].digitValue(), toRank = move[3].toLatin1() - 'a' + 1;
        const QString mover = side_ == 0 ? QStringLiteral("upper") : QStringLiteral("lower");
        if (move[1] == '*') {
            const QChar letter = move[0];
            square_[toFile][toRank] = side_ == 0 ? QString(letter) : QString(letter.toLower());
            --hands_[side_][letter.toLatin1()];
        } else {
            const int fromFile = move[0].digitValue(), fromRank = move[1].toLatin1() - 'a' + 1;
            QString piece = square_[fromFile][fromRank];
            square_[fromFile][fromRank].clear();
            if (const QString taken = square_[toFile][toRank]; !taken.isEmpty())
                ++hands_[side_][taken.back().toUpper().toLatin1()];
            if (move.endsWith('+')) piece = '+' + piece;
            square_[toFile][toRank] = piece;
        }
        side_ ^= 1;
        last_ = {toFile, toRank};
    }

    const QString& At(int file, int rank) const { return square_[file][rank]; }
    int Held(int side, char letter) const { return hands_[side].count(letter) ? hands_[side].at(letter) : 0; }
    std::pair<int, int> Last() const { return last_; }

    QString Sfen(int moveNumber) const {
        QString out;
        for (int rank = 1; rank <= 9; ++rank) {
            if (rank > 1) out += '/';
            int empty = 0;
            for (int file = 9; file >= 1; --file) {
                if (square_[file][rank].isEmpty()) {
                    ++empty;
                    continue;
                }
                if (empty) out += QString::number(empty), empty = 0;
                out += square_[file][rank];
            }
            if (empty) out += QString::number(empty);
        }
        out += side_ == 0 ? QStringLiteral(" b ") : QStringLiteral(" w ");
        QString hands;
        for (int side = 0; side < 2; ++side)
            for (char letter : {'R', 'B', 'G', 'S', 'N', 'L', 'P'})
                if (const int n = Held(side, letter); n > 0)
                    hands += (n > 1 ? QString::number(n) : QString()) + QChar(side ? letter + 32 : letter);
        return out + (hands.isEmpty() ? QStringLiteral("-") : hands) + ' ' + QString::number(moveNumber);
    }

private:
    QString square_[10][10];
    std::map<char, int> hands_[2];
    int side_ = 0;
    std::pair<int, int> last_{0, 0};
};

// The kanji a board shows for a SFEN letter, promoted or not.
QString Kanji(const QString& letters) {
    static const std::map<QString, QString> kNames = {
        {"P", "歩"}, {"L", "香"},  {"N", "桂"},  {"S", "銀"},  {"G", "金"},  {"B", "角"},  {"R", "飛"},
        {"K", "玉"}, {"+P", "と"}, {"+L", "杏"}, {"+N", "圭"}, {"+S", "全"}, {"+B", "馬"}, {"+R", "龍"}};
    return kNames.at(letters.toUpper());
}

QStringList UsiMoves(int game) {
    QFile file(QStringLiteral(KUMIBAN_SAMPLES "/expected/real%1.usi").arg(game, 2, 10, QLatin1Char('0')));
    if (!file.open(QIODevice::ReadOnly)) qFatal("no expected moves of game %d", game);
    return QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// A few small games: their numbers are the files' order.
struct Fixture {
    const char* file;
    const char* text;
};
const Fixture kSmallGames[] = {
    {"a.ki2", "開始日時：2024/03/01\n先手：甲\n後手：乙\n▲７六歩    △３四歩    ▲２六歩\nまで3手で先手の勝ち\n"},
    {"b.ki2",
     "開始日時：2023/01/01\n先手：丙\n後手：丁\n▲２六歩    △３四歩    ▲７六歩    △８四歩\nまで4手で後手の勝ち\n"},
    {"c.ki2", "開始日時：2025/01/01\n先手：甲乙\n後手：戊\n▲７六歩    △８四歩\n"},
    // The third move drops a bishop that the first player does not hold.
    {"d.ki2", "開始日時：2022/12/31\n先手：己\n後手：庚\n▲７六歩    △３四歩    ▲５五角打\nまで3手で後手の勝ち\n"},
};

// The real search, held back as a slow disk would hold it until it is cancelled (or 20 seconds pass).
kumiban::FindResult HeldBackFind(kumiban::DumpSource& list, kumiban::DumpSource& moves, const kumiban::GameQuery& query,
                                 const kumiban::FindOptions& options, const kumiban::FindHooks& hooks) {
    const QDeadlineTimer deadline(20000);
    while (hooks.progress(0, 1) && !deadline.hasExpired()) QThread::msleep(2);
    return kumiban::FindGames(list, moves, query, options, hooks);
}

}  // namespace

class ViewerTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir work_;
    QString samples_, small_;
    QStringList boxes_;       // the texts of the message boxes closed by CloseBoxes
    bool answering_ = false;  // a test answers the message boxes itself

    QString Work(const QString& name) const { return work_.filePath(name); }

    // Converts KI2 files into a pair in a folder of the work folder; the game list's path.
    static QString Convert(const QString& folder, const QString& list) {
        const QString out = QDir(folder).filePath(list);
        if (Cli({QStringLiteral("convert"), QStringLiteral("--quiet"), folder + "/*.ki2", out}) != 0)
            qFatal("cannot convert %s", qPrintable(folder));
        return out;
    }

    // A viewer on the pair, its list shown.
    static std::unique_ptr<CViewerWnd> Open(const QString& list, DialogLanguage language = DialogLanguage::English) {
        auto viewer = std::make_unique<CViewerWnd>(language);
        viewer->show();
        viewer->activateWindow();
        if (!QTest::qWaitForWindowActive(viewer.get())) qFatal("the viewer is not active");
        viewer->Open(list);
        if (!QTest::qWaitFor([&] { return !viewer->Busy(); }, 20000))
            qFatal("the viewer did not open %s", qPrintable(list));
        return viewer;
    }

    static bool Settled(CViewerWnd& viewer) {
        return QTest::qWaitFor([&] { return !viewer.Busy(); }, 20000);
    }

    // The numbers (from 1) of the games the list shows, in its order, and the plies kept with them.
    static QList<int> Numbers(const CViewerWnd& viewer) {
        QList<int> numbers;
        for (int row = 0; row < viewer.List().rowCount(); ++row) numbers << int(viewer.List().GameAt(row)) + 1;
        return numbers;
    }
    static QList<int> Plies(const CViewerWnd& viewer) {
        QList<int> plies;
        for (int row = 0; row < viewer.List().rowCount(); ++row) plies << viewer.List().PlyAt(row);
        return plies;
    }

    static void Select(CViewerWnd& viewer, int number) {
        Child<QTableView>(viewer, "gameList")->selectRow(viewer.List().RowOf(number - 1));
        QCOMPARE(viewer.Game(), number - 1);
    }

    // Closes every message box that shows, keeping its text and its informative text.
    void CloseBoxes() {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            if (answering_) return;
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes_ << box->text() + '\n' + box->informativeText();
                box->done(QMessageBox::Ok);
            }
        });
        timer->start(5);
    }

private slots:
    void initTestCase() {
        QVERIFY(work_.isValid());
        const QString samples = Work(QStringLiteral("samples"));
        QVERIFY(QDir().mkpath(samples));
        for (const QString& name : QDir(QStringLiteral(KUMIBAN_SAMPLES "/ki2")).entryList({QStringLiteral("*.ki2")}))
            QVERIFY(QFile::copy(QStringLiteral(KUMIBAN_SAMPLES "/ki2/") + name, samples + '/' + name));
        samples_ = Convert(samples, QStringLiteral("samples.mix"));
        const QString small = Work(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(small));
        for (const Fixture& game : kSmallGames)
            QVERIFY(WriteAll(small + '/' + QLatin1String(game.file), Sjis(QString::fromUtf8(game.text))));
        small_ = Convert(small, QStringLiteral("small.mix"));
        CloseBoxes();
    }

    // At every ply of every sample, each square holds the piece of a replay of the expected USI moves,
    // with its side, the hands hold its counts and the last move's square is marked.
    void BoardIsTheReplayAtEveryPly() {
        const auto viewer = Open(samples_);
        QCOMPARE(viewer->List().rowCount(), 28);
        const CBoardView* board = Child<CBoardView>(*viewer, "board");
        for (int game = 1; game <= 28; ++game) {
            Select(*viewer, game);
            const QStringList moves = UsiMoves(game).mid(0, 256);
            QCOMPARE(viewer->Viewed().Played(), moves.size());
            QCOMPARE(Child<QTreeWidget>(*viewer, "moveList")->topLevelItemCount(), moves.size() + 1);
            UsiBoard expected;
            for (int ply = 0; ply <= moves.size(); ++ply) {
                if (ply > 0) expected.Play(moves[ply - 1]);
                viewer->SetPly(ply);
                const BoardPicture& shown = board->Picture();
                for (int rank = 1; rank <= 9; ++rank)
                    for (int file = 1; file <= 9; ++file) {
                        const QString& letters = expected.At(file, rank);
                        const BoardPicture::Piece& piece = shown.At(file, rank);
                        const QString where =
                            QStringLiteral("game %1 ply %2 square %3%4").arg(game).arg(ply).arg(file).arg(rank);
                        QVERIFY2(piece.name == (letters.isEmpty() ? QString() : Kanji(letters)), qPrintable(where));
                        QVERIFY2(letters.isEmpty() || piece.second == letters.back().isLower(), qPrintable(where));
                        QVERIFY2(piece.promoted == letters.startsWith('+'), qPrintable(where));
                    }
                const char letters[] = {'P', 'L', 'N', 'S', 'G', 'B', 'R'};  // by kind from the pawn
                for (int side = 0; side < 2; ++side)
                    for (int kind = 1; kind <= 7; ++kind)
                        QVERIFY2(
                            shown.hands[side][kind] == expected.Held(side, letters[kind - 1]),
                            qPrintable(
                                QStringLiteral("game %1 ply %2 hand %3 %4").arg(game).arg(ply).arg(side).arg(kind)));
                QCOMPARE(std::make_pair(shown.lastFile, shown.lastRank), expected.Last());
                QCOMPARE(shown.toMove, kumiban::Side(ply % 2));
            }
        }
    }

    void CopiesThePositionAsSfen() {
        const auto viewer = Open(samples_);
        Select(*viewer, 21);
        const QStringList moves = UsiMoves(21);
        UsiBoard expected;
        auto* board = Child<CBoardView>(*viewer, "board");
        board->setFocus();
        for (int ply = 0; ply <= 120; ++ply) {
            if (ply > 0) expected.Play(moves[ply - 1]);
            if (ply % 20 != 0 && ply != 95) continue;  // 95: pieces in hand on both sides
            viewer->SetPly(ply);
            QApplication::clipboard()->clear();
            QTest::keySequence(viewer.get(), QKeySequence::Copy);
            QCOMPARE(QApplication::clipboard()->text(), expected.Sfen(ply + 1));
        }
    }

    void FiltersByNameAndPosition_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("game");  // the game whose position is looked for, 0 for none
        QTest::addColumn<int>("ply");
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QList<int>>("plies");
        const QList<int> none{-1, -1};
        QTest::newRow("first player") << "丙" << 0 << 0 << QList<int>{2} << QList<int>{-1};
        QTest::newRow("either player") << "乙" << 0 << 0 << QList<int>{1, 3} << none;
        QTest::newRow("held by no name") << "乙甲" << 0 << 0 << QList<int>{} << QList<int>{};
        QTest::newRow("not a Shift-JIS text") << "😀" << 0 << 0 << QList<int>{} << QList<int>{};
        QTest::newRow("the initial position") << "" << 1 << 0 << QList<int>{1, 2, 3, 4} << QList<int>{0, 0, 0, 0};
        QTest::newRow("after one move") << "" << 1 << 1 << QList<int>{1, 3, 4} << QList<int>{1, 1, 1};
        QTest::newRow("reached in another order") << "" << 1 << 3 << QList<int>{1, 2} << QList<int>{3, 3};
        QTest::newRow("name and position") << "甲" << 1 << 3 << QList<int>{1} << QList<int>{3};
    }

    void FiltersByNameAndPosition() {
        QFETCH(QString, name);
        QFETCH(int, game);
        QFETCH(int, ply);
        QFETCH(QList<int>, numbers);
        QFETCH(QList<int>, plies);
        const auto viewer = Open(small_);
        auto* field = Child<QLineEdit>(*viewer, "nameFilter");
        if (!name.isEmpty()) {
            field->setText(name);  // as typed: keyClicks types ASCII only
            QTest::keyClick(field, Qt::Key_Return);
            QVERIFY(Settled(*viewer));
        }
        if (game) {
            Select(*viewer, game);
            viewer->SetPly(ply);
            Child<QPushButton>(*viewer, "positionFilter")->click();
            QVERIFY(Settled(*viewer));
        }
        QCOMPARE(Numbers(*viewer), numbers);
        QCOMPARE(Plies(*viewer), plies);
        if (!numbers.isEmpty() && game) {  // a game found is shown where it stands so
            Child<QTableView>(*viewer, "gameList")->selectRow(int(numbers.size()) - 1);
            QCOMPARE(viewer->Game(), numbers.back() - 1);
            QCOMPARE(viewer->Ply(), plies.back());
        }
        Child<QPushButton>(*viewer, "allGames")->click();
        QVERIFY(Settled(*viewer));
        QCOMPARE(Numbers(*viewer), (QList<int>{1, 2, 3, 4}));
        QCOMPARE(field->text(), QString());
    }

    void SortsByAnyColumn_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QList<int>>("ascending");
        QTest::addColumn<QList<int>>("descending");
        QTest::newRow("number") << int(CGameListModel::Number) << QList<int>{1, 2, 3, 4} << QList<int>{4, 3, 2, 1};
        QTest::newRow("date") << int(CGameListModel::Date) << QList<int>{4, 2, 1, 3} << QList<int>{3, 1, 2, 4};
        // Names by their Shift-JIS bytes: 己 8CC8, 甲 8D62, 甲乙 8D62 889D, 丙 95B8.
        QTest::newRow("first player") << int(CGameListModel::First) << QList<int>{4, 1, 3, 2} << QList<int>{2, 3, 1, 4};
        QTest::newRow("result, ties in order")
            << int(CGameListModel::Result) << QList<int>{3, 1, 2, 4} << QList<int>{2, 4, 1, 3};
        QTest::newRow("moves") << int(CGameListModel::Moves) << QList<int>{3, 1, 4, 2} << QList<int>{2, 1, 4, 3};
    }

    void SortsByAnyColumn() {
        QFETCH(int, column);
        QFETCH(QList<int>, ascending);
        QFETCH(QList<int>, descending);
        const auto viewer = Open(small_);
        auto* table = Child<QTableView>(*viewer, "gameList");
        table->sortByColumn(column, Qt::AscendingOrder);
        QVERIFY(Settled(*viewer));
        QCOMPARE(Numbers(*viewer), ascending);
        table->sortByColumn(column, Qt::DescendingOrder);
        QVERIFY(Settled(*viewer));
        QCOMPARE(Numbers(*viewer), descending);
        // A filter keeps the order.
        Child<QLineEdit>(*viewer, "nameFilter")->setText(QStringLiteral("甲"));
        QTest::keyClick(Child<QLineEdit>(*viewer, "nameFilter"), Qt::Key_Return);
        QVERIFY(Settled(*viewer));
        QList<int> kept;
        for (int n : descending)
            if (n == 1 || n == 3) kept << n;
        QCOMPARE(Numbers(*viewer), kept);
    }

    void StepsWithKeysWheelAndClicks() {
        const auto viewer = Open(samples_);
        Select(*viewer, 1);
        const int last = viewer->Viewed().Played();
        QCOMPARE(viewer->Ply(), 0);
        auto* table = Child<QTableView>(*viewer, "gameList");
        table->setFocus();
        struct Step {
            Qt::Key key;
            int ply;
        };
        for (const Step step :
             {Step{Qt::Key_Right, 1}, Step{Qt::Key_Right, 2}, Step{Qt::Key_Left, 1}, Step{Qt::Key_End, last},
              Step{Qt::Key_Right, last}, Step{Qt::Key_Home, 0}, Step{Qt::Key_Left, 0}}) {
            QTest::keyClick(table, step.key);
            QCOMPARE(viewer->Ply(), step.ply);
            QCOMPARE(viewer->Game(), 0);  // the keys step through the game, not through the list
        }
        // In the name field the keys edit the text.
        auto* field = Child<QLineEdit>(*viewer, "nameFilter");
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        QCOMPARE(viewer->Ply(), 0);

        auto* board = Child<CBoardView>(*viewer, "board");
        auto wheel = [&](int delta) {
            const QPoint at = board->rect().center();
            QWheelEvent event(at, board->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(board, &event);
        };
        wheel(-240);
        QCOMPARE(viewer->Ply(), 2);
        wheel(60);  // half a step: nothing yet
        QCOMPARE(viewer->Ply(), 2);
        wheel(60);
        QCOMPARE(viewer->Ply(), 1);

        auto* moves = Child<QTreeWidget>(*viewer, "moveList");
        moves->scrollToItem(moves->topLevelItem(10));
        QTest::mouseClick(moves->viewport(), Qt::LeftButton, {},
                          moves->visualItemRect(moves->topLevelItem(10)).center());
        QCOMPARE(viewer->Ply(), 10);
        QTest::keyClick(moves, Qt::Key_Down);
        QCOMPARE(viewer->Ply(), 11);
    }

    void StopsAtAMoveThatCannotBePlayed_data() {
        QTest::addColumn<DialogLanguage>("language");
        QTest::addColumn<QString>("flagged");
        QTest::addColumn<QString>("note");
        QTest::newRow("English") << DialogLanguage::English << "５五角打? not in hand"
                                 << "Move 3, ５五角打, cannot be played (a drop of a piece the side does not hold): "
                                    "the board stops before it.";
        QTest::newRow("Japanese")
            << DialogLanguage::Japanese << "５五角打? 持駒にない"
            << "3手目の５五角打は指せません（持っていない駒を打っています）。盤面はその前の局面で止まります。";
    }

    void StopsAtAMoveThatCannotBePlayed() {
        QFETCH(DialogLanguage, language);
        QFETCH(QString, flagged);
        QFETCH(QString, note);
        const auto viewer = Open(small_, language);
        Select(*viewer, 4);
        auto* moves = Child<QTreeWidget>(*viewer, "moveList");
        QCOMPARE(moves->topLevelItemCount(), 4);  // the start, two moves and the one flagged
        QCOMPARE(moves->topLevelItem(3)->text(1), flagged);
        QCOMPARE(moves->topLevelItem(2)->text(1), QStringLiteral("３四歩(33)"));
        QCOMPARE(Child<QLabel>(*viewer, "note")->text(), note);
        QVERIFY(Child<QLabel>(*viewer, "note")->isVisibleTo(viewer.get()));
        QTest::keyClick(viewer.get(), Qt::Key_End);
        QCOMPARE(viewer->Ply(), 2);
        QTest::mouseClick(moves->viewport(), Qt::LeftButton, {},
                          moves->visualItemRect(moves->topLevelItem(3)).center());
        QCOMPARE(viewer->Ply(), 2);
        const BoardPicture& board = Child<CBoardView>(*viewer, "board")->Picture();
        QCOMPARE(board.At(5, 5).name, QString());  // the bishop was not dropped
        QCOMPARE(board.hands[0][kumiban::Bishop], 0);
        QCOMPARE(std::make_pair(board.lastFile, board.lastRank), std::make_pair(3, 4));
        // A game without such a move has no note.
        Select(*viewer, 1);
        QVERIFY(!Child<QLabel>(*viewer, "note")->isVisibleTo(viewer.get()));
    }

    // What the viewer writes is what kumiban-cli export writes for the same game, a game cut short
    // included; the game list and its move file are never written over.
    void ExportsAsTheExportWrites_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("KIF") << 0 << QStringList{"--to", "kif"} << ".kif";
        QTest::newRow("KIF, UTF-8") << 1 << QStringList{"--to", "kif", "--encoding", "utf8"} << ".kifu";
        QTest::newRow("KI2") << 2 << QStringList{"--to", "ki2"} << ".ki2";
        QTest::newRow("KI2, UTF-8") << 3 << QStringList{"--to", "ki2", "--encoding", "utf8"} << ".ki2u";
        QTest::newRow("CSA") << 4 << QStringList{"--to", "csa"} << ".csa";
    }

    void ExportsAsTheExportWrites() {
        QFETCH(int, filter);
        QFETCH(QStringList, options);
        QFETCH(QString, suffix);
        struct Case {
            QString list;
            int game;
        };
        for (const Case& c : {Case{samples_, 21}, Case{samples_, 28}, Case{small_, 4}}) {
            const auto viewer = Open(c.list);
            Select(*viewer, c.game);
            const QString out = Work(QStringLiteral("export-%1-%2").arg(filter).arg(c.game));
            QVERIFY(QDir().mkpath(out + "/cli"));
            const QString path = out + "/棋譜" + suffix;
            QVERIFY(WriteAll(path, "an older record"));  // replaced: the save dialog has asked
            QString initial;
            viewer->SetFileChooser([&](QWidget*, const FileRequest& request) {
                initial = request.initial;
                *request.filter = filter;
                return path;
            });
            Child<QAction>(*viewer, "exportAction")->trigger();
            QCOMPARE(QFileInfo(initial).fileName(), QStringLiteral("%1.kif").arg(c.game, 6, 10, QLatin1Char('0')));
            const int status =
                Cli(QStringList{QStringLiteral("export")} + options +
                    QStringList{QStringLiteral("--games"), QString::number(c.game), c.list, out + "/cli"});
            QCOMPARE(status, c.game == 4 ? 1 : 0);  // not written whole
            const QByteArray expected =
                ReadAll(out + "/cli/" + QStringLiteral("%1").arg(c.game, 6, 10, QLatin1Char('0')) + suffix);
            QVERIFY(!expected.isEmpty());
            QCOMPARE(ReadAll(path), expected);
            QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
        }
        // Never over the game list.
        const QByteArray list = ReadAll(small_);
        const auto viewer = Open(small_);
        Select(*viewer, 1);
        viewer->SetFileChooser([&](QWidget*, const FileRequest& request) {
            *request.filter = filter;
            return small_;
        });
        boxes_.clear();
        Child<QAction>(*viewer, "exportAction")->trigger();
        QCOMPARE(ReadAll(small_), list);
        QCOMPARE(boxes_.size(), 1);
        QVERIFY2(boxes_.front().startsWith(small_ + " cannot be written."), qPrintable(boxes_.front()));
    }

    void CancelledSearchLeavesTheList() {
        const auto viewer = Open(small_);
        viewer->SetFind(HeldBackFind);
        Select(*viewer, 2);
        viewer->SetPly(2);
        Child<QPushButton>(*viewer, "positionFilter")->click();
        auto* cancel = Child<QPushButton>(*viewer, "cancelSearch");
        QVERIFY(QTest::qWaitFor([&] { return cancel->isVisible(); }, 5000));
        QVERIFY(viewer->Busy());
        cancel->click();
        QVERIFY(Settled(*viewer));
        QCOMPARE(Numbers(*viewer), (QList<int>{1, 2, 3, 4}));
        QVERIFY(viewer->List().ShowsAll());
        QVERIFY(!Child<QLabel>(*viewer, "filterLabel")->isVisibleTo(viewer.get()));
        QCOMPARE(Child<QLabel>(*viewer, "status")->text(),
                 QStringLiteral("The search was cancelled; the list is as it was."));
        QCOMPARE(viewer->Game(), 1);
        QCOMPARE(viewer->Ply(), 2);
        // A name typed and then cancelled is taken back, so that the next search does not take it.
        auto* field = Child<QLineEdit>(*viewer, "nameFilter");
        field->setText(QStringLiteral("甲"));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return cancel->isVisible(); }, 5000));
        QTest::keyClick(viewer.get(), Qt::Key_Escape);
        QVERIFY(Settled(*viewer));
        QCOMPARE(field->text(), QString());
        QCOMPARE(Numbers(*viewer), (QList<int>{1, 2, 3, 4}));
    }

    void TellsWhyFilesCannotBeOpened() {
        const QString missing = Work(QStringLiteral("none.mix"));
        const QString unfit = Work(QStringLiteral("unfit.mix"));
        QVERIFY(QFile::copy(small_, unfit));
        QVERIFY(WriteAll(Work(QStringLiteral("unfit.mKF")), QByteArray(512, '\0')));  // 1 block for 4 games
        struct Case {
            QString path, text;
        };
        for (const Case& c :
             {Case{missing, missing + " cannot be read.\n"},
              Case{unfit, unfit + " and " + Work(QStringLiteral("unfit.mKF")) + " do not fit together.\n"}}) {
            boxes_.clear();
            const auto viewer = Open(c.path);
            QCOMPARE(boxes_.size(), 1);
            QVERIFY2(boxes_.front().startsWith(c.text), qPrintable(boxes_.front()));
            QVERIFY2(boxes_.front().size() > c.text.size(), "no reason given");
            QCOMPARE(viewer->List().rowCount(), 0);
        }
    }

    // The viewer lets go of the files it shows: a conversion into them goes ahead, and the viewer goes on
    // showing the games it opened until it opens them again.
    void ConversionReplacesTheFilesShown() {
        const QString folder = Work(QStringLiteral("replaced"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(WriteAll(folder + "/a.ki2", Sjis(QString::fromUtf8(kSmallGames[0].text))));
        const QString list = Convert(folder, QStringLiteral("games.mix"));
        const auto viewer = Open(list);
        QCOMPARE(viewer->List().rowCount(), 1);
        QVERIFY(WriteAll(folder + "/b.ki2", Sjis(QString::fromUtf8(kSmallGames[1].text))));
        QByteArray err;
        QCOMPARE(Cli({QStringLiteral("convert"), QStringLiteral("--quiet"), folder + "/*.ki2", list}, &err), 0);
        QCOMPARE(viewer->List().rowCount(), 1);
        Select(*viewer, 1);
        QCOMPARE(viewer->Viewed().Played(), 3);
        viewer->Open(list);
        QVERIFY(Settled(*viewer));
        QCOMPARE(viewer->List().rowCount(), 2);
    }

    void CommandLineTakesView_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");  // -1: none, the viewer starts
        QTest::addColumn<QString>("view");
        QTest::newRow("--view GAMELIST") << QStringList{"--view", "g.mix"} << -1 << "g.mix";
        QTest::newRow("--view=GAMELIST") << QStringList{"--view=g.mix"} << -1 << "g.mix";
        QTest::newRow("nothing") << QStringList{} << -1 << "";
        QTest::newRow("no game list") << QStringList{"--view"} << 2 << "";
        QTest::newRow("an empty one") << QStringList{"--view="} << 2 << "";
        QTest::newRow("twice") << QStringList{"--view", "a.mix", "--view", "b.mix"} << 2 << "";
        QTest::newRow("a path besides") << QStringList{"--view", "a.mix", "b.mix"} << 2 << "";
    }

    void CommandLineTakesView() {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, view);
        QList<QByteArray> bytes{"kumiban"};
        for (const QString& arg : args) bytes << arg.toUtf8();
        std::vector<char*> argv;
        for (QByteArray& arg : bytes) argv.push_back(arg.data());
        std::optional<std::string> taken;
        const std::optional<int> result = TakeArguments(int(argv.size()), argv.data(), taken);
        QCOMPARE(result.value_or(-1), status);
        if (status < 0) QCOMPARE(QString::fromStdString(taken.value_or("")), view);
    }

    // The dialog opens the viewer from its context menu on a chosen file, and from the message box
    // after a run that converted games on the output; a run that converted none offers nothing to view.
    void DialogOpensTheViewer() {
        const QString folder = Work(QStringLiteral("dialog"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(WriteAll(folder + "/a.ki2", Sjis(QString::fromUtf8(kSmallGames[0].text))));
        CKumibanDlg dialog;
        dialog.SetFileChooser([&](QWidget*, const FileRequest&) { return samples_; });
        dialog.show();
        QAction* view = nullptr;
        for (QAction* action : dialog.actions())
            if (action->text() == QStringLiteral("棋譜を見る(&V)...")) view = action;
        QVERIFY(view);
        view->trigger();
        QVERIFY(dialog.Viewer());
        QVERIFY(Settled(*dialog.Viewer()));
        QVERIFY(dialog.Viewer()->isVisible());
        QCOMPARE(dialog.Viewer()->ListPath(), samples_);
        QCOMPARE(dialog.Viewer()->List().rowCount(), 28);

        struct Run {
            QString output;
            bool viewable;
        };
        answering_ = true;
        for (const Run& run : {Run{folder + "/none/games.mix", false}, Run{folder + "/games.mix", true}}) {
            Child<QLineEdit>(dialog, "ki2Path")->setText(folder + "/*.ki2");
            Child<QLineEdit>(dialog, "outputPath")->setText(run.output);
            bool offered = false, shown = false;
            auto* answer = new QTimer(&dialog);
            connect(answer, &QTimer::timeout, &dialog, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                answer->stop();
                auto* button = box->findChild<QPushButton*>(QStringLiteral("viewButton"));
                offered = button != nullptr;
                if (button) button->click();
                else box->done(QMessageBox::Ok);
                shown = true;
            });
            answer->start(1);
            Child<QPushButton>(dialog, "convertButton")->click();
            QVERIFY(QTest::qWaitFor([&] { return shown; }, 20000));
            QCOMPARE(offered, run.viewable);
        }
        answering_ = false;
        QVERIFY(Settled(*dialog.Viewer()));
        QCOMPARE(dialog.Viewer()->ListPath(), folder + "/games.mix");
        QCOMPARE(dialog.Viewer()->List().rowCount(), 1);
        // Another run into the file shown: the viewer shows what it wrote.
        QVERIFY(WriteAll(folder + "/b.ki2", Sjis(QString::fromUtf8(kSmallGames[1].text))));
        boxes_.clear();
        Child<QPushButton>(dialog, "convertButton")->click();
        QVERIFY(QTest::qWaitFor([&] { return !boxes_.isEmpty(); }, 20000));
        QVERIFY(Settled(*dialog.Viewer()));
        QCOMPARE(dialog.Viewer()->List().rowCount(), 2);
        dialog.reject();
        QVERIFY(!dialog.Viewer()->isVisible());
    }
};

int main(int argc, char** argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    CKumibanApp app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("朔舎"));
    ViewerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "viewer_test.moc"
