#include "app/viewer_wnd.h"

#include <algorithm>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/app_icon.h"
#include "app/viewer_board.h"
#include "app/viewer_list_model.h"
#include "app/viewer_text.h"
#include "board/rules.h"
#include "convert/transcode.h"
#include "export/csa_writer.h"
#include "export/game.h"
#include "export/ki2_writer.h"
#include "export/kif_writer.h"
#include "export/names.h"
#include "export/output.h"
#include "export/text.h"

namespace {

constexpr int kNameDelayMs = 250;  // typing in the name field searches once it pauses
constexpr int kProgressPollMs = 50;

// The formats of 書き出す…, in the order of their filters.
struct ExportFormat {
    ViewerText filter;
    const char* suffix;
    kumiban::Encoding encoding;
    void (*write)(const kumiban::ExportGame&, kumiban::Encoding, std::string&);
};
constexpr ExportFormat kExportFormats[] = {
    {ViewerText::KifFiles, ".kif", kumiban::Encoding::Sjis, kumiban::WriteKif},
    {ViewerText::KifUtf8Files, ".kifu", kumiban::Encoding::Utf8, kumiban::WriteKif},
    {ViewerText::Ki2Files, ".ki2", kumiban::Encoding::Sjis, kumiban::WriteKi2},
    {ViewerText::Ki2Utf8Files, ".ki2u", kumiban::Encoding::Utf8, kumiban::WriteKi2},
    {ViewerText::CsaFiles, ".csa", kumiban::Encoding::Sjis, kumiban::WriteCsa},
};

QString Shown(const std::string& path) { return QString::fromStdString(kumiban::DisplayPath(path)); }
std::string FileName(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The text as a name holds it (Shift-JIS); none when Shift-JIS lacks one of its characters, which no
// name can then hold.
std::optional<std::string> ShiftJisText(const QString& text) {
    const std::u32string code = text.toStdU32String();
    std::string sjis;
    if (kumiban::AppendShiftJis(code, sjis) != code.size()) return std::nullopt;
    return sjis;
}

}  // namespace

CViewerWnd::CViewerWnd(DialogLanguage language, QWidget* parent)
    : QMainWindow(parent, Qt::Window), language_(language) {
    setWindowIcon(ApplicationIcon());
    setWindowTitle(QStringLiteral("Kumiban"));
    model_ = new CGameListModel(language_, this);
    CreateControls();
    CreateMenus();
    ConnectSignals();
    nameDelay_.setSingleShot(true);
    nameDelay_.setInterval(kNameDelayMs);
    progressPoll_.setInterval(kProgressPollMs);
    ShowGame(-1, 0);
    resize(1240, 720);
}

CViewerWnd::~CViewerWnd() = default;

QString CViewerWnd::Say(ViewerText text) const { return TextOf(text, language_); }

void CViewerWnd::CreateControls() {
    auto* filterBar = new QHBoxLayout;
    auto* nameLabel = new QLabel(Say(ViewerText::NameFilter));
    name_ = new QLineEdit;
    name_->setObjectName(QStringLiteral("nameFilter"));
    name_->setPlaceholderText(Say(ViewerText::NamePlaceholder));
    name_->setClearButtonEnabled(true);
    nameLabel->setBuddy(name_);
    position_ = new QPushButton(Say(ViewerText::PositionFilter));
    position_->setObjectName(QStringLiteral("positionFilter"));
    position_->setAutoDefault(false);
    all_ = new QPushButton(Say(ViewerText::AllGames));
    all_->setObjectName(QStringLiteral("allGames"));
    all_->setAutoDefault(false);
    filterBar->addWidget(nameLabel);
    filterBar->addWidget(name_, 1);
    filterBar->addWidget(position_);
    filterBar->addWidget(all_);
    filterLabel_ = new QLabel;
    filterLabel_->setObjectName(QStringLiteral("filterLabel"));

    table_ = new QTableView;
    table_->setObjectName(QStringLiteral("gameList"));
    table_->setModel(model_);
    table_->setSortingEnabled(true);
    table_->horizontalHeader()->setSortIndicator(CGameListModel::Number, Qt::AscendingOrder);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() * 3 / 2);
    table_->horizontalHeader()->setStretchLastSection(false);
    const QFontMetrics metrics(table_->font());
    const QString widths[CGameListModel::Columns] = {QStringLiteral("0000000"),      QStringLiteral("0000/00/00"),
                                                     QStringLiteral("大山康晴八段"), QStringLiteral("大山康晴八段"),
                                                     Say(ViewerText::SecondWon),     QStringLiteral("0000")};
    for (int column = 0; column < CGameListModel::Columns; ++column)
        table_->setColumnWidth(column, metrics.horizontalAdvance(widths[column]) + metrics.height());

    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(filterBar);
    leftLayout->addWidget(filterLabel_);
    leftLayout->addWidget(table_, 1);

    board_ = new CBoardView;
    board_->setObjectName(QStringLiteral("board"));
    moves_ = new QTreeWidget;
    moves_->setObjectName(QStringLiteral("moveList"));
    moves_->setColumnCount(2);
    moves_->setHeaderHidden(true);
    moves_->setRootIsDecorated(false);
    moves_->setUniformRowHeights(true);
    moves_->setAllColumnsShowFocus(true);
    moves_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Wide enough for a flagged move; the whole flag is in the row's tooltip and in the note below.
    moves_->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("000 ５五角成(88)? 駒のある升目")) +
                          metrics.height() * 2);
    note_ = new QLabel;
    note_->setObjectName(QStringLiteral("note"));
    note_->setWordWrap(true);
    note_->setTextFormat(Qt::PlainText);
    note_->setStyleSheet(QStringLiteral("color: #b00000"));
    note_->setMargin(4);
    note_->hide();

    auto* gameRow = new QHBoxLayout;
    gameRow->addWidget(board_, 1);
    gameRow->addWidget(moves_);
    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(gameRow, 1);
    rightLayout->addWidget(note_);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    int listWidth = table_->frameWidth() * 2 + table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int column = 0; column < CGameListModel::Columns; ++column) listWidth += table_->columnWidth(column);
    left->setMinimumWidth(listWidth);
    splitter->setChildrenCollapsible(false);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(splitter);
    setCentralWidget(central);

    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("status"));
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("searchProgress"));
    progress_->setMaximumWidth(220);
    progress_->setTextVisible(false);
    cancel_ = new QPushButton(Say(ViewerText::Cancel));
    cancel_->setObjectName(QStringLiteral("cancelSearch"));
    cancel_->setAutoDefault(false);
    statusBar()->addWidget(status_, 1);
    statusBar()->addPermanentWidget(progress_);
    statusBar()->addPermanentWidget(cancel_);
    progress_->hide();
    cancel_->hide();
}

void CViewerWnd::CreateMenus() {
    auto item = [&](QMenu* menu, ViewerText text, const QKeySequence& key, auto slot) {
        QAction* action = menu->addAction(Say(text));
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    QMenu* file = menuBar()->addMenu(Say(ViewerText::FileMenu));
    item(file, ViewerText::OpenItem, QKeySequence::Open, &CViewerWnd::OnOpen);
    export_ = item(file, ViewerText::ExportItem, QKeySequence::Save, &CViewerWnd::OnExport);
    export_->setObjectName(QStringLiteral("exportAction"));
    file->addSeparator();
    item(file, ViewerText::CloseItem, QKeySequence::Close, &QWidget::close);
    QMenu* edit = menuBar()->addMenu(Say(ViewerText::EditMenu));
    copy_ = item(edit, ViewerText::CopyItem, QKeySequence::Copy, &CViewerWnd::OnCopy);
    QMenu* move = menuBar()->addMenu(Say(ViewerText::MoveMenu));
    item(move, ViewerText::FirstItem, Qt::Key_Home, [this] { SetPly(0); });
    item(move, ViewerText::BackItem, Qt::Key_Left, [this] { SetPly(ply_ - 1); });
    item(move, ViewerText::ForwardItem, Qt::Key_Right, [this] { SetPly(ply_ + 1); });
    item(move, ViewerText::LastItem, Qt::Key_End, [this] { SetPly(viewed_.Played()); });
}

void CViewerWnd::ConnectSignals() {
    connect(name_, &QLineEdit::textEdited, &nameDelay_, qOverload<>(&QTimer::start));
    connect(name_, &QLineEdit::returnPressed, this, [this] {
        nameDelay_.stop();
        Refresh();
    });
    connect(&nameDelay_, &QTimer::timeout, this, &CViewerWnd::Refresh);
    connect(position_, &QPushButton::clicked, this, &CViewerWnd::OnPositionFilter);
    connect(all_, &QPushButton::clicked, this, &CViewerWnd::OnAllGames);
    connect(model_, &CGameListModel::sortRequested, this, &CViewerWnd::OnSort);
    connect(model_, &CGameListModel::readFailed, this, [this] {
        status_->setText(Say(ViewerText::CannotRead).arg(Shown(pair_->ListPath())) + ' ' +
                         QString::fromStdString(model_->LastError()));
    });
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &CViewerWnd::OnGameSelected);
    connect(&search_, &CListSearch::answered, this, &CViewerWnd::OnSearchFinished);  // queued: another thread
    connect(&progressPoll_, &QTimer::timeout, this, &CViewerWnd::OnProgressPoll);
    connect(cancel_, &QPushButton::clicked, this, &CViewerWnd::OnCancelSearch);
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, &CViewerWnd::OnCancelSearch);
    connect(board_, &CBoardView::stepRequested, this, [this](int moves) { SetPly(ply_ + moves); });
    connect(moves_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) SetPly(std::min(moves_->indexOfTopLevelItem(item), viewed_.Played()));
    });
}

void CViewerWnd::closeEvent(QCloseEvent* event) {
    search_.Cancel();
    QMainWindow::closeEvent(event);
}

// ---- The list

void CViewerWnd::Open(const QString& listPath) {
    search_.Cancel();
    ListRequest request;
    request.open = FileName(listPath);
    opening_ = listPath;
    status_->setText(Say(ViewerText::Opening).arg(Shown(request.open)));
    StartSearch(std::move(request));
}

void CViewerWnd::OnOpen() {
    const FileRequest request{FileRequest::Open,
                              Say(ViewerText::OpenTitle),
                              listPath_,
                              {Say(ViewerText::ListFiles), QStringLiteral("All FILES (*)")}};
    const QString path = chooser_(this, request);
    if (!path.isEmpty()) Open(path);
}

void CViewerWnd::Refresh() {
    if (!pair_ || (busy_ && !opening_.isEmpty())) return;
    wanted_.name = name_->text();
    ListRequest request;
    request.pair = pair_;
    if (!wanted_.name.isEmpty()) {
        const std::optional<std::string> sjis = ShiftJisText(wanted_.name);
        if (sjis) request.query.player = *sjis;
        else request.none = true;  // no stored name holds a character that Shift-JIS lacks
    }
    request.query.position = wanted_.position;
    request.column = wanted_.column;
    request.descending = wanted_.order == Qt::DescendingOrder;
    search_.Cancel();
    StartSearch(std::move(request));
}

void CViewerWnd::StartSearch(ListRequest request) {
    search_.wait();  // a cancelled search ends at its next batch
    busy_ = true;
    search_.Start(std::move(request));
    progress_->setRange(0, 0);
    progressPoll_.start();
}

void CViewerWnd::OnProgressPoll() {
    if (!opening_.isEmpty()) return;
    progress_->show();
    cancel_->show();
    const std::int64_t count = search_.Count();
    if (count <= 0) return;
    const int scale = count > 1000000 ? 1000 : 1;  // the bar counts in int
    progress_->setRange(0, int(count / scale));
    progress_->setValue(int(search_.Done() / scale));
    status_->setText(Say(ViewerText::Searching)
                         .arg(QLocale().toString(qlonglong(search_.Done())), QLocale().toString(qlonglong(count))));
}

void CViewerWnd::OnCancelSearch() {
    if (busy_ && opening_.isEmpty()) search_.Cancel();
}

void CViewerWnd::OnSearchFinished(int search) {
    if (!busy_ || search != search_.Started()) return;  // the end of a search since replaced
    ListAnswer answer = search_.TakeAnswer();
    busy_ = false;
    progressPoll_.stop();
    progress_->hide();
    cancel_->hide();
    const bool opened = !opening_.isEmpty();
    const QString path = opening_;
    opening_.clear();
    if (opened) {
        using Failure = GamePair::Failure;
        const QString list = Shown(answer.pair->ListPath()), moves = Shown(answer.pair->MovePath());
        if (answer.opened.failure != Failure::None) {
            const QString text =
                answer.opened.failure == Failure::ListUnreadable    ? Say(ViewerText::CannotOpenList).arg(list)
                : answer.opened.failure == Failure::MovesUnreadable ? Say(ViewerText::CannotOpenMoves).arg(moves)
                                                                    : Say(ViewerText::DoNotFit).arg(list, moves);
            ShowCount();
            Fail(text, QString::fromStdString(answer.opened.detail));
            emit listChanged();
            return;
        }
        const std::int64_t keep = listPath_ == path ? game_ : 0;  // the same files anew: the same game
        listPath_ = path;
        pair_ = answer.pair;
        setWindowTitle(Say(ViewerText::Title).arg(QFileInfo(path).fileName()));
        model_->SetPair(pair_);
        shown_ = wanted_ = Filters{};
        ShowFilters();
        ShowCount();
        const int row = std::max(0, model_->RowOf(keep));
        if (model_->rowCount() > 0) table_->selectRow(row);
        else ShowGame(-1, 0);
        emit listChanged();
        return;
    }
    switch (answer.found.stop) {
        case kumiban::FindResult::Done: break;
        case kumiban::FindResult::Cancelled:
            wanted_ = shown_;
            ShowFilters();
            status_->setText(Say(ViewerText::SearchCancelled));
            emit listChanged();
            return;
        default:
            wanted_ = shown_;
            ShowFilters();
            Fail(Say(ViewerText::CannotRead).arg(Shown(pair_->ListPath())),
                 QString::fromStdString(answer.found.detail));
            ShowCount();
            emit listChanged();
            return;
    }
    shown_ = wanted_;
    const std::int64_t current = game_;
    if (answer.all) model_->ShowAll();
    else model_->SetRows(std::move(answer.games), std::move(answer.plies));
    ShowFilters();
    ShowCount();
    const int row = model_->RowOf(current);
    if (row >= 0) {
        const QSignalBlocker quiet(table_->selectionModel());
        table_->selectRow(row);
        table_->scrollTo(model_->index(row, 0));
        if (model_->PlyAt(row) >= 0) SetPly(model_->PlyAt(row));
    } else if (model_->rowCount() > 0) {
        table_->selectRow(0);
    } else {
        ShowGame(-1, 0);
    }
    emit listChanged();
}

void CViewerWnd::OnSort(int column, Qt::SortOrder order) {
    wanted_.column = column;
    wanted_.order = order;
    Refresh();
}

void CViewerWnd::OnPositionFilter() {
    if (game_ < 0) return;
    wanted_.position = kumiban::PositionOf(viewed_.PositionAt(ply_));
    wanted_.positionPly = ply_;
    Refresh();
}

void CViewerWnd::OnAllGames() {
    name_->clear();
    wanted_.name.clear();
    wanted_.position.reset();
    Refresh();
}

// The controls as the list's filters stand.
void CViewerWnd::ShowFilters() {
    if (name_->text() != wanted_.name) name_->setText(wanted_.name);
    const QSignalBlocker quiet(table_->horizontalHeader());
    table_->horizontalHeader()->setSortIndicator(shown_.column, shown_.order);
    // The button's words without their mnemonic: この局面の棋譜(&S), Games with this &position.
    static const QRegularExpression mnemonic(QStringLiteral("\\(&\\w\\)|&"));
    const QString filter = Say(ViewerText::PositionFilter).remove(mnemonic);
    filterLabel_->setText(shown_.position ? filter + ": " + Say(ViewerText::PositionOfPly).arg(shown_.positionPly)
                                          : QString());
    filterLabel_->setVisible(shown_.position.has_value());
}

void CViewerWnd::ShowCount() {
    if (!pair_) return status_->clear();
    const QLocale locale;
    status_->setText(
        model_->ShowsAll()
            ? Say(ViewerText::Games).arg(locale.toString(pair_->Count()))
            : Say(ViewerText::FoundGames).arg(locale.toString(model_->rowCount()), locale.toString(pair_->Count())));
}

void CViewerWnd::Fail(const QString& text, const QString& reason) {
    if (text.isEmpty()) return;
    QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box.setInformativeText(reason);
    box.exec();
}

// ---- The game

void CViewerWnd::OnGameSelected() {
    const QModelIndex current = table_->currentIndex();
    if (!current.isValid()) return ShowGame(-1, 0);
    ShowGame(model_->GameAt(current.row()), std::max(0, model_->PlyAt(current.row())));
}

void CViewerWnd::ShowGame(std::int64_t game, int ply) {
    std::string error;
    int moves = 0;
    if (game >= 0 && (!model_->EntryOf(game, entry_, moves) || !pair_->ReadBlocks(game, 1, &block_, error))) {
        status_->setText(Say(ViewerText::CannotRead).arg(Shown(pair_->ListPath())));
        game = -1;
    }
    game_ = game;
    if (game < 0) block_ = {};
    viewed_.Load(block_);
    const kumiban::GameEntry entry = kumiban::ReadGameEntry(entry_);
    players_ = {PlayerName(entry.firstName), PlayerName(entry.secondName)};
    if (game < 0) players_ = {};
    export_->setEnabled(game >= 0);
    position_->setEnabled(game >= 0);

    const QSignalBlocker quiet(moves_);
    moves_->clear();
    QList<QTreeWidgetItem*> rows;
    rows << new QTreeWidgetItem(QStringList{QString(), Say(ViewerText::Start)});
    for (int i = 0; i < int(viewed_.Moves().size()); ++i) {
        auto* row = new QTreeWidgetItem(QStringList{QString::number(i + 1), viewed_.MoveText(i, language_)});
        row->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        if (!viewed_.Moves()[std::size_t(i)].faults.Empty()) {
            row->setForeground(1, QColor(0xB0, 0, 0));
            row->setToolTip(1, row->text(1));
        }
        rows << row;
    }
    if (game < 0) rows.clear();
    moves_->addTopLevelItems(rows);
    if (const ViewedMove* stop = viewed_.Stop()) {
        const int number = viewed_.Played() + 1;
        const QString reason = SentenceOf(kumiban::FirstUnplayable(stop->faults), language_);
        note_->setText(
            Say(ViewerText::Unplayable)
                .arg(QString::number(number), viewed_.MoveText(number - 1, language_).section('?', 0, 0), reason));
        note_->show();
    } else {
        note_->hide();
    }
    ply_ = -1;
    SetPly(ply);
}

void CViewerWnd::SetPly(int ply) {
    ply = std::clamp(ply, 0, viewed_.Played());
    if (ply == ply_) return;
    ply_ = ply;
    BoardPicture picture = PictureAt(viewed_, ply);
    picture.players = players_;
    board_->SetPicture(picture);
    if (QTreeWidgetItem* row = moves_->topLevelItem(ply)) {
        const QSignalBlocker quiet(moves_);
        moves_->setCurrentItem(row);
        moves_->scrollToItem(row);
    }
}

void CViewerWnd::OnCopy() {
    if (game_ < 0) return;
    const std::string sfen = kumiban::SfenOf(kumiban::PositionOf(viewed_.PositionAt(ply_)), ply_ + 1);
    QApplication::clipboard()->setText(QString::fromStdString(sfen));
    statusBar()->showMessage(Say(ViewerText::Copied), 3000);
}

void CViewerWnd::OnExport() {
    if (game_ < 0) return;
    QStringList filters;
    for (const ExportFormat& format : kExportFormats) filters << Say(format.filter);
    int chosen = 0;
    const QString folder = QFileInfo(listPath_).absolutePath();
    const QString initial = folder + '/' + QString::fromStdString(kumiban::GameNumberText(game_ + 1, pair_->Count())) +
                            QLatin1String(kExportFormats[0].suffix);
    const QString path = chooser_(this, {FileRequest::Save, Say(ViewerText::ExportTitle), initial, filters, &chosen});
    if (path.isEmpty()) return;
    const ExportFormat& format = kExportFormats[std::clamp<int>(chosen, 0, int(std::size(kExportFormats)) - 1)];

    kumiban::ExportGame game;
    game.number = game_ + 1;
    game.entry = kumiban::ReadGameEntry(entry_);
    game.first = kumiban::NameIn(game.entry.firstName, format.encoding).text;
    game.second = kumiban::NameIn(game.entry.secondName, format.encoding).text;
    kumiban::ReplayedGame replay;
    kumiban::ReplayGame(block_, replay);
    game.replay = &replay;
    std::string bytes;
    format.write(game, format.encoding, bytes);

    // Written as the export writes its files: whole under another name, then given its own; the user
    // has said that an existing file of that name may go, but never the game list or its move file.
    const QFileInfo target(path);
    kumiban::ExportFolder out;
    kumiban::ExportFile file;
    kumiban::SystemError error = out.Open(FileName(target.absolutePath()));
    if (!error) {
        out.Keep(pair_->ListPath());
        out.Keep(pair_->MovePath());
        error = out.Create(FileName(target.fileName()), true, file);
    }
    if (!error) error = file.Write(bytes);
    if (!error) error = file.Close();
    if (error) {
        file.Discard();
        Fail(Say(ViewerText::CannotExport).arg(path), kumiban::IsInputFile(error)
                                                          ? Shown(pair_->ListPath())
                                                          : QString::fromStdString(kumiban::DescribeError(error)));
        return;
    }
    statusBar()->showMessage(Say(ViewerText::Exported).arg(path), 5000);
}
