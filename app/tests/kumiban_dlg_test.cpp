// The dialog on real widgets: settings in a temporary configuration folder, real conversion runs on KI2
// files in a temporary folder, message boxes and file dialogs answered as a user would.
#include <qpa/qwindowsysteminterface.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include "app/about_dlg.h"
#include "app/kumiban_app.h"
#include "app/kumiban_dlg.h"
#include "app/report_dlg.h"
#include "app/tests/support.h"
#include "kumiban_version.h"

Q_DECLARE_METATYPE(DialogLanguage)

namespace {

int Le16(const QByteArray& bytes, int at) { return uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8; }

// A game without a date line, so that its entry shows the date the state held before it.
const QString kDatelessGame = QStringLiteral("先手：甲\n後手：乙\n▲７六歩    △３四歩\nまで2手で先手の勝ち\n");

// A title bar shows the caption in a bold font beside a window icon and up to four buttons, each about
// as wide as the bar is high.
int TitleBarWidth(const QString& caption) {
    QFont bold = QApplication::font("QMessageBox");
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(caption) +
           5 * QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

// Counts the events of one type that a widget receives.
struct EventCounter : QObject {
    explicit EventCounter(QEvent::Type counted) : type(counted) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type) ++count;
        return false;
    }
    QEvent::Type type;
    int count = 0;
};

// The real run, held back first as a slow disk would hold it: it has found files and done a few, and
// gets no further until it is cancelled (or 20 seconds have passed).
kumiban::RunOutcome HeldBackRun(std::string_view pattern, std::string_view output, kumiban::GameState& state,
                                const kumiban::RunOptions& options, kumiban::RunReport* report,
                                kumiban::RunControl* control) {
    control->filesFound = 7;
    control->filesDone = 3;
    const QDeadlineTimer deadline(20000);
    while (!control->cancel && !deadline.hasExpired()) QThread::msleep(2);
    return kumiban::RunBatchConversionWith(pattern, output, state, options, report, control);
}

// The real run, cancelled once it has read a few files, as a 中止 in the middle of a run would.
kumiban::RunOutcome CancelledMidway(std::string_view pattern, std::string_view output, kumiban::GameState& state,
                                    const kumiban::RunOptions& options, kumiban::RunReport* report,
                                    kumiban::RunControl* control) {
    std::atomic<bool> over{false};
    std::thread stopper([&] {
        const QDeadlineTimer deadline(20000);
        while (!over && control->filesDone < 3 && !deadline.hasExpired()) std::this_thread::yield();
        control->cancel = true;
    });
    const kumiban::RunOutcome outcome =
        kumiban::RunBatchConversionWith(pattern, output, state, options, report, control);
    over = true;
    stopper.join();
    return outcome;
}

// A game whose third move drops a bishop that the mover does not hold.
const QString kDropNotHeld =
    QStringLiteral("先手：甲\n後手：乙\n▲７六歩    △３四歩    ▲５五角打\nまで3手で後手の勝ち\n");

struct Box {
    QString title, text, informative;
    QMessageBox::StandardButtons buttons;
    bool details;  // a 詳細… button for the report window
    int width;
};

}  // namespace

class DialogTest : public QObject {
    Q_OBJECT
public:
    explicit DialogTest(QString configHome) : configHome_(std::move(configHome)) {}

private:
    const QString configHome_;
    QTemporaryDir work_;
    QList<Box> boxes_;
    QTimer boxCloser_;
    bool openDetails_ = false;  // the message box is answered with 詳細… where it has that button
    QList<QTimer*> watchers_;

    QString Work(const QString& name) const { return work_.filePath(name); }
    QString Expand(QString text) const { return text.replace(QLatin1String("{dir}"), work_.path()); }
    void CopySample(const char* name) {
        QVERIFY(QFile::copy(QStringLiteral(KUMIBAN_SAMPLES "/ki2/%1").arg(QLatin1String(name)), Work(name)));
    }
    static QString Entry(const char* key) {
        return QSettings().value(QStringLiteral("File/") + QString::fromUtf8(key)).toString();
    }
    static bool HasEntry(const char* key) {
        return QSettings().contains(QStringLiteral("File/") + QString::fromUtf8(key));
    }

    // Calls handle once with the first visible widget of type W; the handler must close it.
    template <class W>
    void WhenShown(std::function<void(W*)> handle) {
        auto* timer = new QTimer(this);
        watchers_.append(timer);
        connect(timer, &QTimer::timeout, this, [timer, handle] {
            W* found = qobject_cast<W*>(QApplication::activePopupWidget());
            if (!found) found = qobject_cast<W*>(QApplication::activeModalWidget());
            for (QWidget* window : QApplication::topLevelWidgets())
                if (!found && window->isVisible()) found = qobject_cast<W*>(window);
            if (!found || !found->isVisible()) return;
            timer->stop();
            handle(found);
        });
        timer->start(5);
    }

    static void Press(QWidget& dialog, const char* id) { Child<QPushButton>(dialog, id)->click(); }

    // Waits until the run started before shows its message box.
    bool RunEnds(int boxesBefore) {
        return QTest::qWaitFor([&] { return boxes_.size() > boxesBefore; }, 20000);
    }
    bool Convert(QWidget& dialog) {
        const int before = boxes_.size();
        Press(dialog, "convertButton");
        return RunEnds(before);
    }

private slots:
    void initTestCase() {
        QVERIFY(work_.isValid());
        // Every message box is answered with OK (or 詳細…), after its texts are noted.
        connect(&boxCloser_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            auto* details = box->findChild<QPushButton*>(QStringLiteral("detailsButton"));
            boxes_.append({box->windowTitle(), box->text(), box->informativeText(), box->standardButtons(),
                           details != nullptr, box->width()});
            (openDetails_ && details ? details : box->button(QMessageBox::Ok))->click();
        });
        boxCloser_.start(5);
    }

    void init() {
        QSettings().clear();
        boxes_.clear();
        openDetails_ = false;
        for (const QString& name : QDir(work_.path()).entryList(QDir::Files)) QFile::remove(Work(name));
    }

    void cleanup() {
        qDeleteAll(watchers_);
        watchers_.clear();
    }

    void FirstStartIsEmptyAndNextStartShowsStoredPaths() {
        CopySample("real01.ki2");
        const QString pattern = Work("*.ki2"), output = Work("games.mix");
        auto* app = static_cast<CKumibanApp*>(QCoreApplication::instance());
        QCoreApplication::setOrganizationName(QString());  // start-up must set it

        QStringList firstFields, nextFields;
        WhenShown<CKumibanDlg>([&](CKumibanDlg* dlg) {
            firstFields = {Child<QLineEdit>(*dlg, "ki2Path")->text(), Child<QLineEdit>(*dlg, "outputPath")->text()};
            Child<QLineEdit>(*dlg, "ki2Path")->setText(pattern);
            Child<QLineEdit>(*dlg, "outputPath")->setText(output);
            QVERIFY(Convert(*dlg));
            Press(*dlg, "exitButton");
        });
        app->InitInstance();
        QCOMPARE(firstFields, QStringList({QString(), QString()}));
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_[0].text, QStringLiteral("1件変換しました。"));

        WhenShown<CKumibanDlg>([&](CKumibanDlg* dlg) {
            nextFields = {Child<QLineEdit>(*dlg, "ki2Path")->text(), Child<QLineEdit>(*dlg, "outputPath")->text()};
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        app->InitInstance();
        QCOMPARE(nextFields, QStringList({pattern, output}));

        // The native INI file under the organisation and the executable's name.
        const QString file = configHome_ + QStringLiteral("/朔舎/") +
                             QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                             QStringLiteral(".conf");
        QSettings stored(file, QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("File/KI2")).toString(), pattern);
        QCOMPARE(stored.value(QStringLiteral("File/組盤")).toString(), output);
    }

    // A file in UTF-8 gives no game, and the details say why; the remembered check item for other forms
    // reads it, also in the next dialog.
    void OtherFormsAreReadWhenTheCheckItemSaysSo() {
        QFile sample(QStringLiteral(KUMIBAN_SAMPLES "/ki2-utf8/real01.ki2"));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        QVERIFY(WriteAll(Work("utf8.ki2"), sample.readAll()));
        for (const bool lenient : {false, true}) {
            CKumibanDlg dlg;
            QAction* item = nullptr;
            for (QAction* action : dlg.actions())
                if (action->text() == QStringLiteral("ほかの書式の棋譜も読む(&L)")) item = action;
            QVERIFY(item && item->isCheckable());
            QCOMPARE(item->isChecked(), false);  // as the last dialog left it
            item->setChecked(lenient);
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            Child<QLineEdit>(dlg, "ki2Path")->setText(Work("utf8.ki2"));
            Child<QLineEdit>(dlg, "outputPath")->setText(Work("games.mix"));
            QVERIFY(Convert(dlg));
            QCOMPARE(boxes_.last().text,
                     lenient ? QStringLiteral("1件変換しました。") : QStringLiteral("0件変換しました。"));
            QCOMPARE(boxes_.last().details, !lenient);
            if (!lenient)
                QVERIFY2(boxes_.last().informative.contains(QStringLiteral("1 of 1 file gave no game")),
                         qPrintable(boxes_.last().informative));
        }
        CKumibanDlg next;
        for (QAction* action : next.actions())
            if (action->isCheckable()) QVERIFY(action->isChecked());
    }

    void ConvertPressStoresPathsAndShowsTheRunsMessage_data() {
        QTest::addColumn<QString>("ki2");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("informative");  // under the message: the system's reason behind a failure
        QTest::newRow("empty KI2 path") << ""
                                        << "{dir}/games.mix"
                                        << "KI2ファイル名を指定してください。"
                                        << "";
        QTest::newRow("output name too short") << "{dir}/*.ki2"
                                               << "a.mi"
                                               << "組盤形式ファイル名が異常です。"
                                               << "";
        QTest::newRow("output folder missing")
            << "{dir}/*.ki2"
            << "{dir}/none/games.mix"
            << "{dir}/none/games.mixが作成出来ません。" << QString::fromLocal8Bit(std::strerror(ENOENT));
        QTest::newRow("nothing matches") << "{dir}/*.kif"
                                         << "{dir}/games.mix"
                                         << "変換対象ファイルが存在しません。"
                                         << "";
        QTest::newRow("two games") << "{dir}/real*.ki2"
                                   << "{dir}/games.mix"
                                   << "2件変換しました。"
                                   << "";
    }

    void ConvertPressStoresPathsAndShowsTheRunsMessage() {
        QFETCH(QString, ki2);
        QFETCH(QString, output);
        QFETCH(QString, message);
        QFETCH(QString, informative);
        CopySample("real01.ki2");
        CopySample("real02.ki2");
        CKumibanDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        Child<QLineEdit>(dlg, "ki2Path")->setText(Expand(ki2));
        Child<QLineEdit>(dlg, "outputPath")->setText(Expand(output));
        QVERIFY(Convert(dlg));

        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_[0].title, QStringLiteral("Kumiban"));
        QVERIFY(boxes_[0].width >= TitleBarWidth(boxes_[0].title));
        QCOMPARE(boxes_[0].text, Expand(message));
        QCOMPARE(boxes_[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(boxes_[0].informative, informative);
        QVERIFY(!boxes_[0].details);
        QVERIFY(dlg.isVisible());
        QVERIFY(HasEntry("KI2") && HasEntry("組盤"));
        QCOMPARE(Entry("KI2"), Expand(ki2));
        QCOMPARE(Entry("組盤"), Expand(output));
        if (message.endsWith(QStringLiteral("件変換しました。"))) {
            const QByteArray list = ReadAll(Work("games.mix"));
            QCOMPARE(list.size(), 40 + 2 * 40);
            QCOMPARE(Le16(list, 0), 2);
            QCOMPARE(ReadAll(Work("games.mKF")).size(), 2 * 512);
        }
    }

    void EnterInAFieldStartsARun_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::newRow("Return in the KI2 field") << "ki2Path" << int(Qt::Key_Return);
        QTest::newRow("keypad Enter in the output field") << "outputPath" << int(Qt::Key_Enter);
    }

    void EnterInAFieldStartsARun() {
        QFETCH(QString, field);
        QFETCH(int, key);
        CopySample("real01.ki2");
        CKumibanDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        Child<QLineEdit>(dlg, "ki2Path")->setText(Work("*.ki2"));
        Child<QLineEdit>(dlg, "outputPath")->setText(Work("games.mix"));
        auto* edit = Child<QLineEdit>(dlg, field.toLatin1().constData());
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QVERIFY(RunEnds(0));

        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_[0].text, QStringLiteral("1件変換しました。"));
        QVERIFY(dlg.isVisible());
        QCOMPARE(ReadAll(Work("games.mKF")).size(), 512);
    }

    void OverlongFieldWarnsAndStopsEverything_data() {
        QTest::addColumn<QString>("browse");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("otherBrowse");
        QTest::addColumn<QString>("otherEntry");
        QTest::newRow("KI2 field") << "ki2Browse"
                                   << "ki2Path"
                                   << "KI2"
                                   << "outputBrowse"
                                   << "組盤";
        QTest::newRow("output field") << "outputBrowse"
                                      << "outputPath"
                                      << "組盤"
                                      << "ki2Browse"
                                      << "KI2";
    }

    void OverlongFieldWarnsAndStopsEverything() {
        QFETCH(QString, browse);
        QFETCH(QString, field);
        QFETCH(QString, entry);
        QFETCH(QString, otherBrowse);
        QFETCH(QString, otherEntry);
        CopySample("real01.ki2");
        const QString longPath = QLatin1Char('/') + QString(299, QLatin1Char('a'));
        int chooserCalls = 0;
        CKumibanDlg dlg;
        dlg.SetFileChooser([&](QWidget*, const FileRequest&) { return ++chooserCalls, longPath; });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        Child<QLineEdit>(dlg, "ki2Path")->setText(Work("*.ki2"));
        Child<QLineEdit>(dlg, "outputPath")->setText(Work("games.mix"));

        Press(dlg, browse.toLatin1().constData());
        auto* edit = Child<QLineEdit>(dlg, field.toLatin1().constData());
        QCOMPARE(edit->text(), longPath);  // shown whole
        QCOMPARE(Entry(entry.toUtf8().constData()), longPath);

        // Typing adds nothing to the long text, but it can be shortened.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_X);
        QCOMPARE(edit->text().size(), 300);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text().size(), 299);

        Child<QLineEdit>(dlg, "ki2Path" == field ? "outputPath" : "ki2Path")->setFocus();
        Press(dlg, "convertButton");
        Press(dlg, otherBrowse.toLatin1().constData());
        QCOMPARE(boxes_.size(), 2);
        for (const Box& box : boxes_) {
            QCOMPARE(box.title, QStringLiteral("Kumiban"));
            QCOMPARE(box.text, QStringLiteral("255 文字以内で入力してください。"));
        }
        QCOMPARE(dlg.focusWidget(), edit);  // the field the window gives the focus to
        QCOMPARE(chooserCalls, 1);
        QVERIFY(!HasEntry(otherEntry.toUtf8().constData()));
        QVERIFY(!QFile::exists(Work("games.mix")));

        // Once the text is replaced, typing stops at 255 characters again.
        edit->selectAll();
        QTest::keyClicks(edit, QString(300, QLatin1Char('b')));
        QCOMPARE(edit->text(), QString(255, QLatin1Char('b')));
        // Typing within the text leaves the cursor where it types, and the edits can be undone.
        edit->setCursorPosition(10);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_C);
        QCOMPARE(edit->text(), QString(9, QLatin1Char('b')) + QLatin1Char('c') + QString(245, QLatin1Char('b')));
        QCOMPARE(edit->cursorPosition(), 10);
        QVERIFY(edit->isUndoAvailable());
    }

    void BrowseTakesAConfirmedFileAndACancelChangesNothing_data() {
        QTest::addColumn<QString>("browse");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("chosen");  // empty: cancelled
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<bool>("saving");
        const QStringList ki2Filters = {"KI2 FILES (*.ki2)", "TEXT FILES (*.txt)", "All FILES (*)"};
        const QStringList outputFilters = {"組盤 FILES (*.mix)", "All FILES (*)"};
        QTest::newRow("KI2 cancelled") << "ki2Browse"
                                       << "ki2Path"
                                       << ""
                                       << "SET KI2 FILE NAME" << ki2Filters << false;
        QTest::newRow("KI2 confirmed") << "ki2Browse"
                                       << "ki2Path"
                                       << "{dir}/real01.ki2"
                                       << "SET KI2 FILE NAME" << ki2Filters << false;
        QTest::newRow("output cancelled") << "outputBrowse"
                                          << "outputPath"
                                          << ""
                                          << "SET 組盤 FILE NAME" << outputFilters << true;
        QTest::newRow("output confirmed") << "outputBrowse"
                                          << "outputPath"
                                          << "{dir}/new.mix"
                                          << "SET 組盤 FILE NAME" << outputFilters << true;
    }

    void BrowseTakesAConfirmedFileAndACancelChangesNothing() {
        QFETCH(QString, browse);
        QFETCH(QString, field);
        QFETCH(QString, chosen);
        QFETCH(QString, title);
        QFETCH(QStringList, filters);
        QFETCH(bool, saving);
        chosen = Expand(chosen);
        CopySample("real01.ki2");
        QVERIFY(WriteAll(Work("typed.ki2"), ""));
        const QString stored[] = {Work("old.ki2"), Work("old.mix")};
        QSettings().setValue(QStringLiteral("File/KI2"), stored[0]);
        QSettings().setValue(QStringLiteral("File/組盤"), stored[1]);
        CKumibanDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* edit = Child<QLineEdit>(dlg, field.toLatin1().constData());
        const QString typed = Work(saving ? "typed.mix" : "typed.ki2");
        edit->setText(typed);  // not yet stored: the dialog starts on it all the same

        // What the file dialog showed, noted before it is answered so that a failing check cannot leave it open.
        struct Shown {
            QString title, suffix, initial;
            QStringList filters;
            QFileDialog::AcceptMode accept;
            QFileDialog::FileMode files;
        };
        std::optional<Shown> shown;
        WhenShown<QFileDialog>([&](QFileDialog* fd) {
            shown = Shown{fd->windowTitle(), fd->defaultSuffix(), fd->selectedFiles().value(0),
                          fd->nameFilters(), fd->acceptMode(),    fd->fileMode()};
            if (chosen.isEmpty()) return fd->reject();
            // selectFile() leaves the name field as it is while the field has the focus (a user typing in
            // it), and whether it has it turns on when the window happens to be activated.
            fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->clearFocus();
            fd->selectFile(chosen);
            static_cast<QDialog*>(fd)->accept();  // as the dialog's own button does
        });
        Press(dlg, browse.toLatin1().constData());
        QVERIFY(shown);
        QCOMPARE(shown->title, title);
        QCOMPARE(shown->filters, filters);
        QCOMPARE(shown->accept, saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        QCOMPARE(shown->files, saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        QCOMPARE(shown->suffix, QString());
        QCOMPARE(shown->initial, typed);

        const QStringList fields = {Child<QLineEdit>(dlg, "ki2Path")->text(),
                                    Child<QLineEdit>(dlg, "outputPath")->text()};
        const int index = field == "ki2Path" ? 0 : 1;
        QStringList expectedFields = {stored[0], stored[1]}, expectedEntries = expectedFields;
        expectedFields[index] = chosen.isEmpty() ? typed : chosen;
        if (!chosen.isEmpty()) expectedEntries[index] = chosen;
        QCOMPARE(fields, expectedFields);
        QCOMPARE(QStringList({Entry("KI2"), Entry("組盤")}), expectedEntries);
        QVERIFY(boxes_.isEmpty());
    }

    void DefaultDateIsTodayInJapan_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QByteArray>("firstName");
        const QByteArray name = Sjis(QStringLiteral("甲")) + QByteArray(10, '\0');
        QTest::newRow("15:30 UTC, 31 December")
            << QDateTime({2026, 12, 31}, {15, 30}, Qt::UTC) << QDate(2027, 1, 1) << name;
        QTest::newRow("14:59:59 UTC, 31 December")
            << QDateTime({2026, 12, 31}, {14, 59, 59}, Qt::UTC) << QDate(2026, 12, 31) << name;
    }

    void DefaultDateIsTodayInJapan() {
        QFETCH(QDateTime, now);
        QFETCH(QDate, date);
        QFETCH(QByteArray, firstName);
        QVERIFY(WriteAll(Work("dateless.ki2"), Sjis(kDatelessGame)));
        CKumibanDlg dlg(DialogLanguage::English, [&] { return std::time_t(now.toSecsSinceEpoch()); });
        Child<QLineEdit>(dlg, "ki2Path")->setText(Work("dateless.ki2"));
        Child<QLineEdit>(dlg, "outputPath")->setText(Work("games.mix"));
        QVERIFY(Convert(dlg));

        const QByteArray entry = ReadAll(Work("games.mix")).mid(40);
        QCOMPARE(entry.size(), 40);
        QCOMPARE(QDate(Le16(entry, 28), Le16(entry, 30), Le16(entry, 32)), date);
        QCOMPARE(entry.left(12), firstName);  // the name holders start zeroed
    }

    void TwoRunsCarryTheGameState() {
        CopySample("real01.ki2");
        QVERIFY(WriteAll(Work("dateless.txt"), Sjis(kDatelessGame)));
        CKumibanDlg dlg;
        auto run = [&](const QString& pattern) {
            Child<QLineEdit>(dlg, "ki2Path")->setText(Work(pattern));
            Child<QLineEdit>(dlg, "outputPath")->setText(Work("games.mix"));
            Convert(dlg);
            return std::pair{ReadAll(Work("games.mix")).mid(40), ReadAll(Work("games.mKF"))};
        };
        const auto [first, firstMoves] = run("real01.ki2");
        const auto [second, secondMoves] = run("dateless.txt");
        QCOMPARE(boxes_.size(), 2);
        QCOMPARE(boxes_[1].text, QStringLiteral("1件変換しました。"));

        // The second file has no date: the first file's stays. Its shorter names leave the bytes behind
        // their NUL as the first file left them.
        QCOMPARE(QDate(Le16(second, 28), Le16(second, 30), Le16(second, 32)), QDate(1950, 5, 16));
        for (int at : {0, 14}) {
            QByteArray expected = first.mid(at, 12);
            expected.replace(0, 3, Sjis(at == 0 ? QStringLiteral("甲") : QStringLiteral("乙")) + '\0');
            QCOMPARE(second.mid(at, 12), expected);
        }
        // Each run clears the move block once: nothing of the long first game is left behind the short one.
        QVERIFY(firstMoves.mid(16).count('\0') < 512 - 16);
        QCOMPARE(secondMoves.mid(16), QByteArray(512 - 16, '\0'));
    }

    // The about item from F1 and from the context menu, which opens with a right click or, wherever the
    // focus is, with the Menu key and Shift+F10; in a path field below the field's own items.
    void AboutBoxOpensFromF1AndTheContextMenu_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("editItems");  // the menu begins with the field's editing items
        QTest::newRow("F1") << "F1"
                            << "ki2Path" << false;
        QTest::newRow("right click on a label") << "click"
                                                << "ki2Label" << false;
        QTest::newRow("right click in a path field") << "click"
                                                     << "outputPath" << true;
        QTest::newRow("Menu key in a path field") << "Menu"
                                                  << "ki2Path" << true;
        QTest::newRow("Shift+F10 in a path field") << "Shift+F10"
                                                   << "outputPath" << true;
        QTest::newRow("Menu key on a button") << "Menu"
                                              << "convertButton" << false;
        QTest::newRow("Shift+F10 on a button") << "Shift+F10"
                                               << "exitButton" << false;
    }

    void AboutBoxOpensFromF1AndTheContextMenu() {
        QFETCH(QString, how);
        QFETCH(QString, where);
        QFETCH(bool, editItems);
        CKumibanDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        auto* target = Child<QWidget>(dlg, where.toLatin1().constData());
        target->setFocus();

        QStringList menuItems;
        QString caption, version;
        bool hasIcon = false, okIsDefault = false;
        WhenShown<CAboutDlg>([&](CAboutDlg* about) {
            caption = about->windowTitle();
            for (QLabel* label : about->findChildren<QLabel*>()) {
                if (!label->pixmap().isNull()) hasIcon = true;
                if (!label->text().isEmpty()) version = label->text();
            }
            auto* ok = Child<QPushButton>(*about, "okButton");
            okIsDefault = ok->isDefault() && ok->text() == QStringLiteral("OK");
            ok->click();
        });
        const QString aboutItem = QStringLiteral("バージョン情報 Kumiban(&A)...");
        WhenShown<QMenu>([&](QMenu* menu) {
            for (QAction* action : menu->actions()) {
                menuItems << action->text();
                if (action->text() == aboutItem) menu->setActiveAction(action);
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        if (how == "F1") {
            QTest::keyClick(target, Qt::Key_F1);
        } else if (how == "click") {
            QContextMenuEvent rightClick(QContextMenuEvent::Mouse, {2, 2}, target->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(target, &rightClick);
        } else {
            QTest::keyClick(target, how == "Menu" ? Qt::Key_Menu : Qt::Key_F10,
                            how == "Menu" ? Qt::NoModifier : Qt::ShiftModifier);
        }
        QTRY_COMPARE(caption, QStringLiteral("バージョン情報 Kumiban"));
        if (how != "F1") {
            const QStringList windowItems = {QStringLiteral("棋譜を見る(&V)..."), aboutItem,
                                             QStringLiteral("ほかの書式の棋譜も読む(&L)")};
            const qsizetype n = windowItems.size();
            QCOMPARE(menuItems.mid(std::max<qsizetype>(0, menuItems.size() - n)), windowItems);
            if (editItems) {
                QVERIFY2(menuItems.size() > n + 1 && menuItems[menuItems.size() - n - 1].isEmpty(),
                         qPrintable(menuItems.join('|')));
                QVERIFY2(menuItems.filter(QStringLiteral("Paste")).size() == 1, qPrintable(menuItems.join('|')));
            } else {
                QCOMPARE(menuItems.size(), n);
            }
        }
        QCOMPARE(version, QStringLiteral("Kumiban Version " KUMIBAN_VERSION));
        QVERIFY(hasIcon);
        QVERIFY(okIsDefault);
        QTRY_VERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == &dlg);
        QVERIFY(dlg.isVisible());
    }

    void PastedOrDroppedLongPathIsKeptWholeAndRefused_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+V") << "Ctrl+V";
        QTest::newRow("Shift+Insert") << "Shift+Insert";
        QTest::newRow("dropped") << "drop";
    }

    void PastedOrDroppedLongPathIsKeptWholeAndRefused() {
        QFETCH(QString, how);
        CopySample("real01.ki2");
        const QString longPath = Work(QString(300, QLatin1Char('a')) + QStringLiteral(".ki2"));
        CKumibanDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        auto* edit = Child<QLineEdit>(dlg, "ki2Path");
        edit->setText(Work("*.ki2"));
        edit->selectAll();
        Child<QLineEdit>(dlg, "outputPath")->setText(Work("games.mix"));
        edit->setFocus();
        QGuiApplication::clipboard()->setText(longPath);
        QMimeData dragged;
        dragged.setText(longPath);
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        if (how == "Ctrl+V") {
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else if (how == "Shift+Insert") {
            QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        } else {
            edit->clear();
            QApplication::sendEvent(edit, &enter);
            QApplication::sendEvent(edit, &drop);
        }
        QCOMPARE(edit->text(), longPath);

        Press(dlg, "convertButton");
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_[0].text, QStringLiteral("255 文字以内で入力してください。"));
        QVERIFY(!HasEntry("KI2"));
        QVERIFY(!QFile::exists(Work("games.mix")));
    }

    void FocusComesBackAfterAFileDialog_data() {
        QTest::addColumn<QString>("browse");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("KI2 confirmed") << "ki2Browse"
                                       << "ki2Path" << true;
        QTest::newRow("KI2 cancelled") << "ki2Browse"
                                       << "ki2Path" << false;
        QTest::newRow("output confirmed") << "outputBrowse"
                                          << "outputPath" << true;
    }

    void FocusComesBackAfterAFileDialog() {
        QFETCH(QString, browse);
        QFETCH(QString, field);
        QFETCH(bool, confirmed);
        CKumibanDlg dlg;
        QWidget elsewhere;
        elsewhere.setWindowTitle(QStringLiteral("elsewhere"));
        // As the file dialog closes, the window manager hands the focus to another window.
        dlg.SetFileChooser([&](QWidget*, const FileRequest&) {
            elsewhere.show();
            elsewhere.activateWindow();
            return QTest::qWaitForWindowActive(&elsewhere) && confirmed ? Work("chosen") : QString();
        });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        Child<QPushButton>(dlg, "exitButton")->setFocus();
        Press(dlg, browse.toLatin1().constData());
        QVERIFY(elsewhere.isVisible());
        QTRY_VERIFY(dlg.isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), Child<QLineEdit>(dlg, field.toLatin1().constData()));
        QCOMPARE(Child<QLineEdit>(dlg, field.toLatin1().constData())->text(), confirmed ? Work("chosen") : QString());
    }

    // The focus starts in the KI2 field, and Tab goes through the controls in their order.
    void ControlsAreNamedAndTabFollowsTheirOrder() {
        CKumibanDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QStringList order;
        for (int i = 0; i < 7; ++i) {
            order << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order, QStringList({"ki2Path", "ki2Browse", "outputPath", "outputBrowse", "convertButton",
                                     "exitButton", "ki2Path"}));
        QCOMPARE(Child<QPushButton>(dlg, "convertButton")->text(), QStringLiteral("KI2--->組盤形式"));
        QCOMPARE(Child<QPushButton>(dlg, "exitButton")->text(), QStringLiteral("EXIT"));
    }

    // A run cancelled after it has read games that the report notes says that nothing was written, and
    // names none of those games: they are in no file.
    void ACancelledRunSaysThatNothingWasWritten() {
        const QByteArray game = Sjis(kDropNotHeld);
        // Enough files that the run is still reading when the cancel reaches it, on every thread it has.
        for (int i = 0; i < 5000; ++i)
            QVERIFY(WriteAll(Work(QStringLiteral("g%1.ki2").arg(i, 5, 10, QLatin1Char('0'))), game));
        const QByteArray oldList = "a game list from before", oldMoves = "its moves";
        QVERIFY(WriteAll(Work("games.mix"), oldList));
        QVERIFY(WriteAll(Work("games.mKF"), oldMoves));
        int gamesNoted = 0;
        CKumibanDlg dlg;
        dlg.SetConversion([&](std::string_view pattern, std::string_view output, kumiban::GameState& state,
                              const kumiban::RunOptions& options, kumiban::RunReport* report,
                              kumiban::RunControl* control) {
            const kumiban::RunOutcome outcome = CancelledMidway(pattern, output, state, options, report, control);
            gamesNoted = report->gamesInDoubt;
            return outcome;
        });
        Child<QLineEdit>(dlg, "ki2Path")->setText(Work("g*.ki2"));
        Child<QLineEdit>(dlg, "outputPath")->setText(Work("games.mix"));
        QVERIFY(Convert(dlg));

        QVERIFY(gamesNoted > 0);  // the report held games, numbered as if they had been written
        QCOMPARE(boxes_[0].text, QStringLiteral("変換を中止しました。"));
        QCOMPARE(boxes_[0].informative,
                 QStringLiteral("Nothing was written: the game list file and the move file are as they were."));
        QVERIFY(!boxes_[0].details);
        QCOMPARE(ReadAll(Work("games.mix")), oldList);
        QCOMPARE(ReadAll(Work("games.mKF")), oldMoves);
    }

    void ReportWindowShowsTheNotesAndSavesTheReportAsTheCommandLineWritesIt_data() {
        QTest::addColumn<DialogLanguage>("language");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QString>("saveTitle");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("cut");  // the note on the game cut at 256 moves
        QTest::newRow("English")
            << DialogLanguage::English << QStringList{"File", "Game", "Ply", "Move", "Note"} << "Save the report"
            << "1 of 4 files gave no game; 1 of 3 games holds moves in doubt; 1 game was cut at the "
               "256 moves a game can hold; 1 file looks like KIF, CSA or KI2 in UTF-8 or UTF-16, "
               "which --lenient (ほかの書式の棋譜も読む) reads."
            << "cut at the 256 moves a game can hold: 4 moves from move 257 on not stored";
        QTest::newRow("Japanese")
            << DialogLanguage::Japanese << QStringList{"ファイル", "局", "手数", "指し手", "注記"} << "詳細を保存"
            << "4ファイル中1ファイルは棋譜になりませんでした。3局中1局に疑わしい指し手があります。"
               "1局は保存できる256手で切りました。1ファイルはKIF、CSAまたはUTF-8/UTF-16のKI2のようです。"
               "--lenient (ほかの書式の棋譜も読む) で読めます。"
            << "保存できる256手で切りました。257手目からの4手は保存していません";
    }

    void ReportWindowShowsTheNotesAndSavesTheReportAsTheCommandLineWritesIt() {
        QFETCH(DialogLanguage, language);
        QFETCH(QStringList, headers);
        QFETCH(QString, saveTitle);
        QFETCH(QString, summary);
        QFETCH(QString, cut);
        CopySample("real01.ki2");
        QFile::rename(Work("real01.ki2"), Work("a.ki2"));
        QVERIFY(WriteAll(Work("b.ki2"), kDatelessGame.toUtf8()));
        QVERIFY(WriteAll(Work("c.ki2"), Sjis(kDropNotHeld)));
        QVERIFY(WriteAll(Work("d.ki2"), Sjis(KingsGame(260))));
        openDetails_ = true;
        std::optional<FileRequest> asked;
        QString saveTo = Work("saved.jsonl");
        CKumibanDlg dlg(language);
        dlg.SetFileChooser([&](QWidget*, const FileRequest& request) { return asked = request, saveTo; });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        Child<QLineEdit>(dlg, "ki2Path")->setText(Work("*.ki2"));
        Child<QLineEdit>(dlg, "outputPath")->setText(Work("games.mix"));
        QVERIFY(Convert(dlg));
        QCOMPARE(boxes_[0].text, QStringLiteral("3件変換しました。"));
        QCOMPARE(boxes_[0].informative, summary);
        QVERIFY(boxes_[0].details);

        auto* report = Child<CReportDlg>(dlg, "report");
        QTRY_VERIFY(report->isVisible());
        QCOMPARE(Child<QLabel>(*report, "summaryLabel")->text(), boxes_[0].informative);
        QAbstractItemModel* table = Child<QTableView>(*report, "reportTable")->model();
        QStringList shownHeaders;
        for (int column = 0; column < table->columnCount(); ++column)
            shownHeaders << table->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(shownHeaders, headers);
        QList<QStringList> rows;
        for (int row = 0; row < table->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->columnCount(); ++column)
                cells << table->index(row, column).data().toString();
            rows << cells;
        }
        // The report's own lines, in the dialog's language.
        const auto text = [](const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); };
        const auto number = [](int n) { return n ? QString::number(n) : QString(); };
        QList<QStringList> expected;
        for (const kumiban::ReportLine& line : kumiban::ReportDetailLines(report->Report(), language))
            expected << QStringList{text(line.file), number(line.game), number(line.ply), text(line.move),
                                    text(line.note)};
        QCOMPARE(rows, expected);
        QCOMPARE(rows.size(), 5);  // b: no game; c: a move, the date; d: cut, the date
        QCOMPARE(rows[3], (QStringList{"d.ki2", "3", "", "", cut}));

        Press(*report, "saveButton");
        QVERIFY(asked);
        QCOMPARE(asked->mode, FileRequest::Save);
        QCOMPARE(asked->title, saveTitle);
        QCOMPARE(asked->initial, Work("games.jsonl"));
        QCOMPARE(asked->filters, QStringList({"JSON Lines (*.jsonl)", "All FILES (*)"}));
        QProcess cli;
        cli.start(QStringLiteral(KUMIBAN_CLI),
                  {"convert", "--report", Work("cli.jsonl"), Work("*.ki2"), Work("cli.mix")});
        QVERIFY(cli.waitForFinished(20000));
        QCOMPARE(cli.exitCode(), 0);
        const QByteArray written = ReadAll(Work("cli.jsonl"));
        QCOMPARE(written.count('\n'), 4);
        QCOMPARE(ReadAll(Work("saved.jsonl")), written);

        // A file that cannot be written is told, with the system's reason, and nothing is left behind.
        saveTo = Work("none/saved.jsonl");
        Press(*report, "saveButton");
        QCOMPARE(boxes_.size(), 2);
        QCOMPARE(boxes_[1].text, language == DialogLanguage::Japanese
                                     ? saveTo + QStringLiteral("に書き込み出来ません。")
                                     : saveTo + QStringLiteral(" cannot be written."));
        QVERIFY(!boxes_[1].informative.isEmpty());
        QVERIFY(!QFileInfo::exists(Work("none")));

        Press(*report, "closeButton");
        QVERIFY(!report->isVisible());
        QVERIFY(dlg.isVisible());
    }

    // The run's own reason under the message is in the dialog's language; the message is the run's.
    void TheRunsReasonIsInTheDialogsLanguage_data() {
        QTest::addColumn<DialogLanguage>("language");
        QTest::addColumn<QString>("reason");
        QTest::newRow("English") << DialogLanguage::English << "not a regular file";
        QTest::newRow("Japanese") << DialogLanguage::Japanese << "通常のファイルではありません";
    }

    void TheRunsReasonIsInTheDialogsLanguage() {
        QFETCH(DialogLanguage, language);
        QFETCH(QString, reason);
        CopySample("real01.ki2");
        QVERIFY(QDir(work_.path()).mkdir(QStringLiteral("folder.mix")));
        CKumibanDlg dlg(language);
        Child<QLineEdit>(dlg, "ki2Path")->setText(Work("*.ki2"));
        Child<QLineEdit>(dlg, "outputPath")->setText(Work("folder.mix"));
        const bool ended = Convert(dlg);
        QDir(Work("folder.mix")).removeRecursively();
        QVERIFY(ended);
        QCOMPARE(boxes_[0].text, Work("folder.mix") + QStringLiteral("が作成出来ません。"));
        QCOMPARE(boxes_[0].informative, reason);
    }

    void LanguageFollowsTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<DialogLanguage>("language");
        QTest::newRow("ja_JP") << "ja_JP" << DialogLanguage::Japanese;
        QTest::newRow("ja") << "ja" << DialogLanguage::Japanese;
        QTest::newRow("en_US") << "en_US" << DialogLanguage::English;
        QTest::newRow("C") << "C" << DialogLanguage::English;
        QTest::newRow("de_DE") << "de_DE" << DialogLanguage::English;
    }

    void LanguageFollowsTheLocale() {
        QFETCH(QString, locale);
        QFETCH(DialogLanguage, language);
        QCOMPARE(LanguageOf(QLocale(locale)), language);
    }

    // A few thousand small files: the window goes on painting and taking events while they convert,
    // and a second press, by button or Enter, starts nothing and stores nothing.
    void RunGoesOnBesideTheWindow() {
        constexpr int kFiles = 2000;
        const QByteArray game = ReadAll(QStringLiteral(KUMIBAN_SAMPLES "/ki2/real01.ki2"));
        for (int i = 0; i < kFiles; ++i)
            QVERIFY(WriteAll(Work(QStringLiteral("g%1.ki2").arg(i, 4, 10, QLatin1Char('0'))), game));
        CKumibanDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* ki2 = Child<QLineEdit>(dlg, "ki2Path");
        ki2->setText(Work("g*.ki2"));
        Child<QLineEdit>(dlg, "outputPath")->setText(Work("games.mix"));
        EventCounter paints(QEvent::Paint);
        dlg.installEventFilter(&paints);
        int ticks = 0;
        bool progressShown = false;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] {
            if (!boxes_.isEmpty()) return;
            ++ticks;
            dlg.update();
            progressShown |= Child<QProgressDialog>(dlg, "progress")->isVisible();
        });

        QElapsedTimer clock;
        clock.start();
        Press(dlg, "convertButton");
        QVERIFY(boxes_.isEmpty());  // the press is over before the run is
        ki2->setText(Work("none*.ki2"));
        Press(dlg, "convertButton");
        QTest::keyClick(ki2, Qt::Key_Return);
        ticker.start(1);
        QVERIFY(RunEnds(0));
        const qint64 runMs = clock.elapsed();
        QTest::qWait(50);

        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_[0].text, QStringLiteral("%1件変換しました。").arg(kFiles));
        QCOMPARE(Entry("KI2"), Work("g*.ki2"));
        QCOMPARE(ReadAll(Work("games.mKF")).size(), kFiles * 512);
        QVERIFY(ticks > 0);
        QVERIFY(paints.count > 0);
        if (runMs < 250) QVERIFY(!progressShown);  // a short run shows no progress dialog
    }

    void ProgressDialogShowsALongRunAndCancelStopsIt_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::addColumn<DialogLanguage>("language");
        QTest::addColumn<QString>("unwritten");  // under the message
        QTest::newRow("中止 button, English")
            << false << DialogLanguage::English
            << "Nothing was written: the game list file and the move file are as they were.";
        QTest::newRow("Escape, Japanese") << true << DialogLanguage::Japanese
                                          << "何も書き込んでいません。組盤形式ファイルと指し手ファイルは元のままです。";
    }

    void ProgressDialogShowsALongRunAndCancelStopsIt() {
        QFETCH(bool, byEscape);
        QFETCH(DialogLanguage, language);
        QFETCH(QString, unwritten);
        CopySample("real01.ki2");
        CopySample("real02.ki2");
        const QByteArray oldList = "a game list from before", oldMoves = "its moves";
        QVERIFY(WriteAll(Work("games.mix"), oldList));
        QVERIFY(WriteAll(Work("games.mKF"), oldMoves));
        int runs = 0;
        CKumibanDlg dlg(language);
        dlg.SetConversion([&](std::string_view pattern, std::string_view output, kumiban::GameState& state,
                              const kumiban::RunOptions& options, kumiban::RunReport* report,
                              kumiban::RunControl* control) {
            return ++runs == 1 ? HeldBackRun(pattern, output, state, options, report, control)
                               : kumiban::RunBatchConversionWith(pattern, output, state, options, report, control);
        });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        Child<QLineEdit>(dlg, "ki2Path")->setText(Work("real*.ki2"));
        Child<QLineEdit>(dlg, "outputPath")->setText(Work("games.mix"));

        struct Shown {
            QString title, label, bar, cancel;
            Qt::WindowModality modality;
            qint64 afterMs;
        };
        std::optional<Shown> shown;
        QElapsedTimer clock;
        WhenShown<QProgressDialog>([&](QProgressDialog* progress) {
            auto* bar = progress->findChild<QProgressBar*>();
            auto* cancel = progress->findChild<QPushButton*>();
            shown = Shown{progress->windowTitle(),       progress->labelText(),
                          bar ? bar->text() : QString(), cancel ? cancel->text() : QString(),
                          progress->windowModality(),    clock.elapsed()};
            if (byEscape || !cancel) QTest::keyClick(progress, Qt::Key_Escape);
            else cancel->click();
        });
        clock.start();
        QVERIFY(Convert(dlg));
        QVERIFY(shown);
        QCOMPARE(shown->title, QStringLiteral("Kumiban"));
        QCOMPARE(shown->label, QStringLiteral("KI2ファイルを変換しています。"));
        QCOMPARE(shown->bar, QStringLiteral("3 / 7"));
        QCOMPARE(shown->cancel, QStringLiteral("中止"));
        QCOMPARE(shown->modality, Qt::NonModal);  // the dialog's close button must reach the dialog
        QVERIFY2(shown->afterMs >= 450, qPrintable(QString::number(shown->afterMs)));
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_[0].text, QStringLiteral("変換を中止しました。"));
        QCOMPARE(boxes_[0].informative, unwritten);
        QVERIFY(!boxes_[0].details);
        QCOMPARE(ReadAll(Work("games.mix")), oldList);
        QCOMPARE(ReadAll(Work("games.mKF")), oldMoves);

        // The dialog goes on as before: the next run converts.
        QVERIFY(Convert(dlg));
        QCOMPARE(boxes_[1].text, QStringLiteral("2件変換しました。"));
        QCOMPARE(ReadAll(Work("games.mKF")).size(), 2 * 512);
    }

    // EXIT is clicked and the close button pressed as the window system delivers them, so that a window
    // that another one blocks would not take them.
    void EndingTheDialogDuringARunCancelsItAndWaits_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("progressShown");
        QTest::newRow("EXIT") << "EXIT" << false;
        QTest::newRow("EXIT beside the progress dialog") << "EXIT" << true;
        QTest::newRow("close button") << "close" << false;
        QTest::newRow("close button beside the progress dialog") << "close" << true;
        QTest::newRow("dialog destroyed") << "destroy" << false;
    }

    void EndingTheDialogDuringARunCancelsItAndWaits() {
        QFETCH(QString, how);
        QFETCH(bool, progressShown);
        CopySample("real01.ki2");
        const QByteArray oldList = "a game list from before", oldMoves = "its moves";
        QVERIFY(WriteAll(Work("games.mix"), oldList));
        QVERIFY(WriteAll(Work("games.mKF"), oldMoves));
        std::atomic<bool> started{false}, returned{false};
        auto dlg = std::make_unique<CKumibanDlg>();
        dlg->SetConversion([&](std::string_view pattern, std::string_view output, kumiban::GameState& state,
                               const kumiban::RunOptions& options, kumiban::RunReport* report,
                               kumiban::RunControl* control) {
            started = true;
            const kumiban::RunOutcome outcome = HeldBackRun(pattern, output, state, options, report, control);
            returned = true;
            return outcome;
        });
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        Child<QLineEdit>(*dlg, "ki2Path")->setText(Work("*.ki2"));
        Child<QLineEdit>(*dlg, "outputPath")->setText(Work("games.mix"));
        Press(*dlg, "convertButton");
        QVERIFY(QTest::qWaitFor([&] { return started.load(); }, 300));

        bool ended = false;
        auto end = [&] {
            if (how == "EXIT") {
                auto* exit = Child<QPushButton>(*dlg, "exitButton");
                QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, {},
                                  exit->mapTo(dlg.get(), exit->rect().center()));
            } else if (how == "close") {
                using Delivery = QWindowSystemInterface::SynchronousDelivery;
                QWindowSystemInterface::handleCloseEvent<Delivery>(dlg->windowHandle());
            } else {
                dlg.reset();
            }
            ended = true;
        };
        if (progressShown) WhenShown<QProgressDialog>([&](QProgressDialog*) { end(); });
        else end();
        QVERIFY(QTest::qWaitFor([&] { return ended; }, 5000));
        QVERIFY(returned);
        if (dlg) QVERIFY(!dlg->isVisible());
        QTest::qWait(100);
        QVERIFY(boxes_.isEmpty());
        QCOMPARE(ReadAll(Work("games.mix")), oldList);
        QCOMPARE(ReadAll(Work("games.mKF")), oldMoves);
    }

    void HelpVersionAndNoDisplay_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");  // how standard output starts
        QTest::addColumn<QString>("err");  // how standard error starts; a message is one line
        const QStringList none, offscreen{"QT_QPA_PLATFORM=offscreen"};
        QTest::newRow("--help") << QStringList{"--help"} << none << 0
                                << "Usage: kumiban [--help | --version | --view GAMELIST]\n"
                                << "";
        QTest::newRow("-h after a Qt option") << QStringList{"-style", "fusion", "-h"} << none << 0 << "Usage: kumiban"
                                              << "";
        QTest::newRow("--version") << QStringList{"--version"} << none << 0 << "kumiban " KUMIBAN_VERSION "\n"
                                   << "";
        QTest::newRow("unknown option")
            << QStringList{"--frobnicate"} << offscreen << 2 << ""
            << "kumiban: unrecognized option '--frobnicate'\nTry 'kumiban --help' for more information.\n";
        QTest::newRow("an argument") << QStringList{"games.ki2"} << offscreen << 2 << ""
                                     << "kumiban: unexpected argument 'games.ki2'\n";
        // Qt takes its own options, -platform naming the display among them; what it leaves is refused.
        QTest::newRow("Qt's options") << QStringList{"-platform", "offscreen", "-reverse", "-style", "fusion", "-x"}
                                      << none << 2 << ""
                                      << "kumiban: unrecognized option '-x'\n";
        QTest::newRow("no display")
            << none << none << 1 << ""
            << "kumiban: no display can be opened: neither DISPLAY nor WAYLAND_DISPLAY is set\n";
        QTest::newRow("display not there") << none << QStringList{"DISPLAY=:4095"} << 1 << ""
                                           << "kumiban: no display can be opened: could not connect to display :4095";
        QTest::newRow("platform not there")
            << none << QStringList{"QT_QPA_PLATFORM=none-such"} << 1 << ""
            << "kumiban: no display can be opened: Could not find the Qt platform plugin";
    }

    void HelpVersionAndNoDisplay() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, env);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        for (const QString& set : env) environment.insert(set.section('=', 0, 0), set.section('=', 1));
        const QTemporaryDir runtime;  // else Qt warns of its absence on standard error
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        QProcess dialog;
        dialog.setProcessEnvironment(environment);
        dialog.start(QStringLiteral(KUMIBAN_DIALOG), args);
        QVERIFY(dialog.waitForFinished(20000));
        const QString stdOut = QString::fromUtf8(dialog.readAllStandardOutput());
        const QString stdErr = QString::fromUtf8(dialog.readAllStandardError());
        QCOMPARE(dialog.exitStatus(), QProcess::NormalExit);
        QCOMPARE(dialog.exitCode(), status);
        QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.startsWith(out), qPrintable(stdOut));
        QVERIFY2(err.isEmpty() ? stdErr.isEmpty() : stdErr.startsWith(err), qPrintable(stdErr));
        if (status == 1) QCOMPARE(stdErr.count('\n'), 1);
    }

    // Last: the translations stay installed.
    void QtSpeaksJapaneseWhereTheSystemDoes() {
        auto* app = static_cast<CKumibanApp*>(QCoreApplication::instance());
        auto cancelText = [] {
            QFileDialog dialog;
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text();
        };
        QVERIFY(!app->InstallQtTranslations(QLocale(QLocale::English, QLocale::UnitedStates)));
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));
        QVERIFY2(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm")),
                 "Qt's Japanese translations (qt6-translations-l10n) are not installed");
        QVERIFY(app->InstallQtTranslations(QLocale(QLocale::Japanese, QLocale::Japan)));
        QCOMPARE(cancelText(), QStringLiteral("キャンセル"));
    }
};

int main(int argc, char** argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    CKumibanApp app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("朔舎"));
    DialogTest test(config.path());
    return QTest::qExec(&test, argc, argv);
}

#include "kumiban_dlg_test.moc"
