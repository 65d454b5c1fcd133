// Screenshots of the dialog and its windows on a real display, in the language of the environment
// (scripts/screenshots-qt runs it under Xvfb with a window manager, in Japanese and in English):
//   kumiban_dialog_screenshots FOLDER SUFFIX   writes FOLDER/qt-WINDOW-SUFFIX.png
// The runs are real conversions of small KI2 files that give the report something to say; a stand-in
// holds the run back until its progress dialog has been taken.
#include <atomic>
#include <cstdio>
#include <functional>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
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
#include "app/viewer_list_model.h"
#include "app/viewer_wnd.h"

namespace {

class Shooter {
public:
    Shooter(QString folder, QString suffix) : folder_(std::move(folder)), suffix_(std::move(suffix)) {}

    // The screen where the windows are, with their frames, and a margin around them.
    void Shoot(const char* name, std::initializer_list<const QWidget*> windows) {
        QTest::qWait(400);  // painted, and placed by the window manager
        QRect area;
        for (const QWidget* window : windows) area |= window->frameGeometry();
        area = area.adjusted(-12, -12, 12, 12) & QGuiApplication::primaryScreen()->geometry();
        const QPixmap shot =
            QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        const QString path = QDir(folder_).filePath(QStringLiteral("qt-%1-%2.png").arg(QLatin1String(name), suffix_));
        if (!shot.save(path)) qFatal("cannot save %s", qPrintable(path));
        std::printf("%s\n", qPrintable(path));
        std::fflush(stdout);
    }

private:
    QString folder_, suffix_;
};

// Waits for a visible window of type W; null after 10 seconds.
template <class W>
W* Shown() {
    W* found = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* w = qobject_cast<W*>(window); w && w->isVisible()) found = w;
            return found != nullptr;
        },
        10000);
    if (!shown) qFatal("no %s shown", W::staticMetaObject.className());
    return found;
}

void Expect(bool happened, const char* what) {
    if (!happened) qFatal("%s did not happen", what);
}

// Calls act once with the first visible window of type W, from the event loop of whatever waits.
template <class W>
void WhenShown(QObject* owner, std::function<void(W*)> act) {
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, act] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* w = qobject_cast<W*>(window);
            if (!w || !w->isVisible()) continue;
            timer->stop();
            timer->deleteLater();
            return act(w);
        }
    });
    timer->start(20);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kumiban_dialog_screenshots FOLDER SUFFIX\n");
        return 2;
    }
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    CKumibanApp app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("朔舎"));
    const QLocale system = QLocale::system();
    app.InstallQtTranslations(system);
    Shooter shooter(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));

    // A folder of a name that reads well in the fields, made anew and removed at the end.
    QDir root(QDir::temp().filePath(QStringLiteral("kumiban-screenshots")));
    root.removeRecursively();
    const QString dir = root.filePath(QStringLiteral("棋譜"));
    Expect(QDir().mkpath(dir), "making the folder");
    struct Remove {
        QDir& root;
        ~Remove() { root.removeRecursively(); }
    } remove{root};
    QFile::copy(QStringLiteral(KUMIBAN_SAMPLES "/ki2/real01.ki2"), dir + "/01.ki2");
    QFile::copy(QStringLiteral(KUMIBAN_SAMPLES "/ki2/real02.ki2"), dir + "/02.ki2");
    QFile::copy(QStringLiteral(KUMIBAN_SAMPLES "/ki2-utf8/real03.ki2"), dir + "/03-utf8.ki2");
    Expect(WriteAll(dir + "/04.ki2",
                    Sjis(QStringLiteral("先手：甲\n後手：乙\n▲７六歩    △３四歩    ▲５五角打\nまで3手で後手の勝ち\n"))),
           "writing 04.ki2");
    Expect(WriteAll(dir + "/05.ki2", Sjis(KingsGame(262))), "writing 05.ki2");

    std::atomic<bool> release{false};
    CKumibanDlg dlg(LanguageOf(system));
    dlg.SetConversion([&](std::string_view pattern, std::string_view output, kumiban::GameState& state,
                          const kumiban::RunOptions& options, kumiban::RunReport* report,
                          kumiban::RunControl* control) {
        control->filesFound = 5;
        control->filesDone = 2;
        const QDeadlineTimer deadline(20000);
        while (!release && !control->cancel && !deadline.hasExpired()) QThread::msleep(2);
        return kumiban::RunBatchConversionWith(pattern, output, state, options, report, control);
    });
    dlg.show();
    Expect(QTest::qWaitForWindowExposed(&dlg), "showing the dialog");
    auto* ki2 = dlg.findChild<QLineEdit*>(QStringLiteral("ki2Path"));
    auto* output = dlg.findChild<QLineEdit*>(QStringLiteral("outputPath"));
    auto* convert = dlg.findChild<QPushButton*>(QStringLiteral("convertButton"));
    ki2->setText(dir + "/*.ki2");
    output->setText(dir + "/games.mix");
    ki2->setFocus();
    shooter.Shoot("dialog", {&dlg});

    QTest::keyClick(ki2, Qt::Key_Menu);
    QMenu* menu = Shown<QMenu>();
    shooter.Shoot("menu", {&dlg, menu});
    menu->close();

    // A run: its progress, its message, the report window.
    convert->click();
    QProgressDialog* progress = Shown<QProgressDialog>();
    shooter.Shoot("progress", {&dlg, progress});
    WhenShown<QMessageBox>(&app, [&](QMessageBox* box) {
        shooter.Shoot("message", {&dlg, box});
        box->findChild<QPushButton*>(QStringLiteral("detailsButton"))->click();
    });
    release = true;
    CReportDlg* report = Shown<CReportDlg>();
    report->resize(report->width(), report->height() * 2 / 5);
    shooter.Shoot("report", {report});
    report->close();

    // A run cancelled with 中止.
    release = false;
    bool told = false;
    auto shootAndClose = [&](const char* name) {
        return [&, name](QMessageBox* box) {
            shooter.Shoot(name, {&dlg, box});
            box->button(QMessageBox::Ok)->click();
            told = true;
        };
    };
    WhenShown<QMessageBox>(&app, shootAndClose("cancelled"));
    convert->click();
    Shown<QProgressDialog>()->findChild<QPushButton*>()->click();
    Expect(QTest::qWaitFor([&] { return told; }, 10000), "the cancelled run's message");

    // A failure with the system's reason.
    told = false;
    release = true;
    output->setText(dir + "/none/games.mix");
    WhenShown<QMessageBox>(&app, shootAndClose("failure"));
    convert->click();
    Expect(QTest::qWaitFor([&] { return told; }, 10000), "the failure's message");

    // The viewer on the output of a run of every sample and a game with a move that cannot be played,
    // from its message box.
    const QString all = root.filePath(QStringLiteral("全局"));
    Expect(QDir().mkpath(all), "making the folder");
    for (const QString& name : QDir(QStringLiteral(KUMIBAN_SAMPLES "/ki2")).entryList({QStringLiteral("*.ki2")}))
        QFile::copy(QStringLiteral(KUMIBAN_SAMPLES "/ki2/") + name, all + '/' + name);
    Expect(
        WriteAll(all + "/x-drop.ki2", Sjis(QStringLiteral("開始日時：2024/05/06\n先手：甲\n後手：乙\n"
                                                          "▲７六歩    △３四歩    ▲５五角打\nまで3手で後手の勝ち\n"))),
        "writing x-drop.ki2");
    ki2->setText(all + "/*.ki2");
    output->setText(all + "/games.mix");
    WhenShown<QMessageBox>(
        &app, [&](QMessageBox* box) { box->findChild<QPushButton*>(QStringLiteral("viewButton"))->click(); });
    convert->click();
    CViewerWnd* viewer = Shown<CViewerWnd>();
    Expect(QTest::qWaitFor([&] { return !viewer->Busy() && viewer->List().rowCount() > 0; }, 10000),
           "the viewer's list");
    viewer->move(30, 30);
    auto* games = viewer->findChild<QTableView*>(QStringLiteral("gameList"));
    games->selectRow(20);
    viewer->SetPly(95);
    games->setFocus();
    shooter.Shoot("viewer", {viewer});

    // The games that reach a position.
    games->selectRow(0);
    viewer->SetPly(2);
    viewer->findChild<QPushButton*>(QStringLiteral("positionFilter"))->click();
    Expect(QTest::qWaitFor([&] { return !viewer->Busy(); }, 10000), "the position's games");
    shooter.Shoot("viewer-position", {viewer});

    // A game with a move that cannot be played.
    viewer->findChild<QPushButton*>(QStringLiteral("allGames"))->click();
    Expect(QTest::qWaitFor([&] { return !viewer->Busy() && viewer->List().ShowsAll(); }, 10000), "every game");
    games->selectRow(28);
    viewer->SetPly(2);
    shooter.Shoot("viewer-unplayable", {viewer});
    viewer->close();
    return 0;
}
