// How the viewer meets a large game list, on a real display or offscreen (not a test):
//   kumiban_viewer_bench GAMELIST   (a pair of many games, such as 1,000,000 copies of the samples)
// prints the time to open it and show its first rows, to show its last rows, to filter it by a name,
// to sort the games found by date and every game by its moves, and the peak resident memory, each
// beside its target.
#include <sys/resource.h>

#include <cstdio>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include "app/kumiban_app.h"
#include "app/viewer_list_model.h"
#include "app/viewer_wnd.h"

namespace {

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void Report(const char* what, double seconds, double target) {
    std::printf("%-34s %8.3f s   target < %.1f s%s\n", what, seconds, target, seconds < target ? "" : "   MISSED");
}

bool Settled(CViewerWnd& viewer) {
    return QTest::qWaitFor([&] { return !viewer.Busy(); }, 600000);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kumiban_viewer_bench GAMELIST\n");
        return 2;
    }
    CKumibanApp app(argc, argv);
    const long before = PeakKilobytes();
    CViewerWnd viewer(DialogLanguage::English);
    viewer.show();
    QElapsedTimer timer;
    timer.start();
    viewer.Open(QString::fromLocal8Bit(argv[1]));
    if (!Settled(viewer)) return 1;
    QCoreApplication::processEvents();  // the first rows painted
    Report("open and show the first rows", timer.elapsed() / 1e3, 0.5);
    const int rows = viewer.List().rowCount();
    auto* table = viewer.findChild<QTableView*>(QStringLiteral("gameList"));
    timer.restart();
    table->scrollToBottom();
    table->selectRow(rows - 1);
    QCoreApplication::processEvents();
    Report("show the last rows and game", timer.elapsed() / 1e3, 0.1);
    timer.restart();
    auto* name = viewer.findChild<QLineEdit*>(QStringLiteral("nameFilter"));
    name->setText(QStringLiteral("大山"));
    QTest::keyClick(name, Qt::Key_Return);
    if (!Settled(viewer)) return 1;
    Report("filter by a name", timer.elapsed() / 1e3, 2.0);
    timer.restart();
    table->sortByColumn(CGameListModel::Date, Qt::AscendingOrder);
    if (!Settled(viewer)) return 1;
    Report("sort the games found by date", timer.elapsed() / 1e3, 2.0);
    const int found = viewer.List().rowCount();
    timer.restart();
    name->clear();
    table->sortByColumn(CGameListModel::Moves, Qt::DescendingOrder);  // every block read
    if (!Settled(viewer)) return 1;
    Report("sort every game by its moves", timer.elapsed() / 1e3, 5.0);
    std::printf("%d games, %d found; peak resident memory %ld MB (%ld MB before the window), target < 200 MB\n", rows,
                found, PeakKilobytes() / 1024, before / 1024);
    return 0;
}
