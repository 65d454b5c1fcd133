#pragma once
// The game viewer: the games of a game list file and its move file in a table (sortable, filtered by
// a player's name and by the position on the board, both through the engine's search, on a thread of
// its own with its progress and 中止), the selected game's board and its moves in the notation of KIF.
// ←/→/Home/End, the wheel over the board and the move list step through the game; Ctrl+C copies the
// position as SFEN; the game is exported as KIF, KI2 or CSA as kumiban-cli export writes it.
#include <memory>
#include <optional>

#include <QMainWindow>
#include <QTimer>

#include "app/dialog_language.h"
#include "app/file_chooser.h"
#include "app/viewer_game.h"
#include "app/viewer_search.h"
#include "export/sfen.h"

enum class ViewerText;
class CBoardView;
class CGameListModel;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTreeWidget;

class CViewerWnd : public QMainWindow {
    Q_OBJECT
public:
    explicit CViewerWnd(DialogLanguage language, QWidget* parent = nullptr);
    ~CViewerWnd() override;

    void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    void SetFind(GameFind find) { search_.SetFind(std::move(find)); }

    // Opens the pair (again, when it is the one shown: as the files at the path now are); the list
    // follows once it is open, which waits while a run writes the files.
    void Open(const QString& listPath);
    const QString& ListPath() const { return listPath_; }

    // What the window shows, for those who look at it from outside.
    bool Busy() const { return busy_; }
    const CGameListModel& List() const { return *model_; }
    std::int64_t Game() const { return game_; }  // from 0; -1 for none
    const ViewedGame& Viewed() const { return viewed_; }
    int Ply() const { return ply_; }
    void SetPly(int ply);

signals:
    void listChanged();  // the pair was opened, or a search ended (done, cancelled or failed)

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void OnOpen();
    void OnExport();
    void OnCopy();
    void OnPositionFilter();
    void OnAllGames();
    void OnSearchFinished(int search);
    void OnProgressPoll();
    void OnCancelSearch();
    void OnGameSelected();
    void OnSort(int column, Qt::SortOrder order);

private:
    struct Filters {
        QString name;
        std::optional<kumiban::GamePosition> position;
        int positionPly = 0;
        int column = 0;
        Qt::SortOrder order = Qt::AscendingOrder;
    };
    void CreateControls();
    void CreateMenus();
    void ConnectSignals();
    void Refresh();  // the list for wanted_
    void StartSearch(ListRequest request);
    void ShowFilters();
    void ShowGame(std::int64_t game, int ply);
    void ShowCount();
    void Fail(const QString& text, const QString& reason);
    QString Say(ViewerText text) const;

    const DialogLanguage language_;
    FileChooser chooser_ = ChooseFile;
    QString listPath_;
    std::shared_ptr<GamePair> pair_;
    CListSearch search_;
    bool busy_ = false;
    QString opening_;  // the path being opened, while it is
    Filters shown_, wanted_;
    QTimer nameDelay_, progressPoll_;

    std::int64_t game_ = -1;
    ViewedGame viewed_;
    kumiban::GameEntryBytes entry_{};
    kumiban::MoveBlock block_{};
    int ply_ = 0;
    std::array<QString, 2> players_;

    CGameListModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPushButton* position_ = nullptr;
    QPushButton* all_ = nullptr;
    QLabel* filterLabel_ = nullptr;
    CBoardView* board_ = nullptr;
    QTreeWidget* moves_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QAction* export_ = nullptr;
    QAction* copy_ = nullptr;
};
