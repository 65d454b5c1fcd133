#include "app/kumiban_dlg.h"

#include <algorithm>
#include <climits>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QShortcut>
#include <QStyle>

#include "app/about_dlg.h"
#include "app/app_icon.h"
#include "app/dialog_units.h"
#include "app/path_edit.h"
#include "app/report_dlg.h"
#include "app/run_message.h"
#include "app/viewer_text.h"
#include "app/viewer_wnd.h"
#include "convert/report_json.h"

namespace {

constexpr int kMaxChars = 255;
constexpr int kProgressDelayMs = 500;  // a shorter run shows no progress dialog
constexpr int kProgressPollMs = 50;
const QString kKi2Entry = QStringLiteral("KI2");
const QString kOutputEntry = QStringLiteral("組盤");
const QString kLenientEntry = QStringLiteral("Options/Lenient");

std::string FileName(const QString& path) { return QFile::encodeName(path).toStdString(); }

int ProgressValue(std::size_t files) { return int(std::min<std::size_t>(files, INT_MAX)); }

// The box sizes itself to its text and leaves the title bar only a little more than the caption's
// own width: too little for a window manager's bold title font, window icon and buttons. A text under
// the message is given the width of a short sentence, so that it does not wrap in a narrow column.
void FitCaption(QMessageBox& box) {
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int button = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    const int caption = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + 6 * button;
    const int sentence = box.informativeText().isEmpty() ? 0 : 48 * box.fontMetrics().averageCharWidth();
    const int width = std::max(caption, sentence);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

}  // namespace

CKumibanDlg::CKumibanDlg(DialogLanguage language, Clock clock, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      language_(language) {
    QSettings settings;
    ki2Path_ = settings.value(section_ + '/' + kKi2Entry).toString();
    outputPath_ = settings.value(section_ + '/' + kOutputEntry).toString();
    const bool lenient = settings.value(kLenientEntry, false).toBool();
    kumiban::SetDefaultDate(state_.header, clock());

    setWindowTitle(QStringLiteral("Kumiban"));
    setWindowIcon(ApplicationIcon());
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    CreateControls();
    lenient_->setChecked(lenient);
    ConnectSignals();
    DoDataExchange(false);
}

// Template order is the tab order.
void CKumibanDlg::CreateControls() {
    const DialogUnits du(font());
    setFixedSize(du.Size(277, 67));
    auto label = [&](const char* id, const QString& text, QRect at) {
        auto* shown = new QLabel(text, this);
        shown->setObjectName(QLatin1String(id));
        shown->setGeometry(at);
    };
    auto field = [&](const char* id, QRect at) {
        auto* edit = new CPathEdit(kMaxChars, this);
        edit->setObjectName(QLatin1String(id));
        edit->setGeometry(at);
        return edit;
    };
    auto button = [&](const char* id, const QString& text, QRect at) {
        auto* push = new QPushButton(text, this);
        push->setObjectName(QLatin1String(id));
        push->setAutoDefault(false);  // else the dialog makes the first button its default when shown
        push->setGeometry(at);
        return push;
    };
    label("ki2Label", QStringLiteral("ＫＩ２　："), du.Rect(7, 8, 40, 8));
    ki2Field_ = field("ki2Path", du.Rect(49, 7, 200, 12));
    ki2Browse_ = button("ki2Browse", QStringLiteral("..."), du.Rect(255, 7, 15, 12));
    label("outputLabel", QStringLiteral("組盤形式："), du.Rect(7, 22, 41, 8));
    outputField_ = field("outputPath", du.Rect(49, 21, 200, 12));
    outputBrowse_ = button("outputBrowse", QStringLiteral("..."), du.Rect(255, 21, 15, 12));
    convert_ = button("convertButton", QStringLiteral("KI2--->組盤形式"), du.Rect(7, 44, 70, 16));
    exit_ = button("exitButton", QStringLiteral("EXIT"), du.Rect(220, 44, 50, 16));

    // Desktops give a dialog no system menu to extend: the about item is in its context menu, and on F1.
    // The menu opens from the keyboard (the Menu key, Shift+F10) wherever the focus is; in a path field
    // below the field's own items.
    view_ = new QAction(QStringLiteral("棋譜を見る(&V)..."), this);
    addAction(view_);
    about_ = new QAction(QStringLiteral("バージョン情報 Kumiban(&A)..."), this);
    about_->setShortcut(Qt::Key_F1);
    addAction(about_);
    // Records in UTF-8, with one move a line, KIF sources and the like (the command line's --lenient).
    lenient_ = new QAction(QStringLiteral("ほかの書式の棋譜も読む(&L)"), this);
    lenient_->setCheckable(true);
    addAction(lenient_);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    for (CPathEdit* edit : {ki2Field_, outputField_}) edit->SetWindowMenu(actions());

    // Not modal, so that the dialog's close button still reaches the dialog while it shows.
    progress_ =
        new QProgressDialog(QStringLiteral("KI2ファイルを変換しています。"), QStringLiteral("中止"), 0, 0, this);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setWindowTitle(windowTitle());
    progress_->setWindowModality(Qt::NonModal);
    progress_->setMinimumDuration(kProgressDelayMs);
    progress_->setAutoReset(false);  // the run's end closes it, not its last file
    progress_->setAutoClose(false);
    auto* bar = new QProgressBar(progress_);
    bar->setFormat(QStringLiteral("%v / %m"));  // files done of files found
    progress_->setBar(bar);
    progress_->reset();  // it would show itself after its delay from now on
    progressPoll_.setInterval(kProgressPollMs);

    report_ = new CReportDlg(language_, this);
    report_->setObjectName(QStringLiteral("report"));
}

void CKumibanDlg::ConnectSignals() {
    connect(ki2Browse_, &QPushButton::clicked, this, &CKumibanDlg::OnBrowseKi2);
    connect(outputBrowse_, &QPushButton::clicked, this, &CKumibanDlg::OnBrowseOutput);
    connect(convert_, &QPushButton::clicked, this, &CKumibanDlg::OnConvert);
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
    for (CPathEdit* field : {ki2Field_, outputField_})
        connect(field, &QLineEdit::returnPressed, this, &CKumibanDlg::OnConvert);
    connect(view_, &QAction::triggered, this, &CKumibanDlg::OnView);
    connect(about_, &QAction::triggered, this, &CKumibanDlg::OnAbout);
    connect(lenient_, &QAction::toggled, this, [](bool on) { QSettings().setValue(kLenientEntry, on); });
    connect(&progressPoll_, &QTimer::timeout, this, &CKumibanDlg::OnProgressPoll);
    connect(progress_, &QProgressDialog::canceled, this, &CKumibanDlg::OnCancelRun);
    connect(progress_, &QDialog::rejected, this, &CKumibanDlg::OnCancelRun);  // Escape where its shortcut is not on
    connect(&conversion_, &QThread::finished, this, &CKumibanDlg::OnRunFinished);  // queued: another thread
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &CKumibanDlg::OnContextMenuKey);
    connect(report_, &CReportDlg::saveRequested, this, &CKumibanDlg::OnSaveReport);
}

// The context menu of the widget with the focus, as a right click on it would open it: a path field's
// own, any other's the dialog's.
void CKumibanDlg::OnContextMenuKey() {
    QWidget* target = focusWidget() ? focusWidget() : this;
    const QVariant cursor = target->inputMethodQuery(Qt::ImCursorRectangle);
    const QPoint at = cursor.isValid() ? cursor.toRect().bottomLeft() : target->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
}

// No button is the default: Enter presses the button that has the focus; in a field it converts.
void CKumibanDlg::keyPressEvent(QKeyEvent* event) {
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (button && enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) button->click();
    else QDialog::keyPressEvent(event);
}

bool CKumibanDlg::TakeField(QLineEdit* field, QString& value) {
    value = field->text();
    if (value.size() <= kMaxChars) return true;
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    QStringLiteral("%1 文字以内で入力してください。").arg(kMaxChars), QMessageBox::Ok, this);
    FitCaption(box);
    box.exec();
    field->setFocus();
    field->selectAll();
    return false;
}

bool CKumibanDlg::DoDataExchange(bool fromFields) {
    if (fromFields) return TakeField(ki2Field_, ki2Path_) && TakeField(outputField_, outputPath_);
    ki2Field_->setText(ki2Path_);
    outputField_->setText(outputPath_);
    return true;
}

void CKumibanDlg::Browse(FileRequest request, QLineEdit* field, QString& path, const QString& entry) {
    if (running_ || !DoDataExchange(true)) return;
    request.initial = path;
    const QString chosen = chooser_(this, request);
    // The window manager does not always give the focus back when the file dialog closes.
    activateWindow();
    field->setFocus();
    if (chosen.isEmpty()) return;
    path = chosen;
    QSettings().setValue(section_ + '/' + entry, path);
    DoDataExchange(false);
}

void CKumibanDlg::OnBrowseKi2() {
    Browse(
        {FileRequest::Open,
         QStringLiteral("SET KI2 FILE NAME"),
         {},
         {QStringLiteral("KI2 FILES (*.ki2)"), QStringLiteral("TEXT FILES (*.txt)"), QStringLiteral("All FILES (*)")}},
        ki2Field_, ki2Path_, kKi2Entry);
}

void CKumibanDlg::OnBrowseOutput() {
    Browse({FileRequest::Save,
            QStringLiteral("SET 組盤 FILE NAME"),
            {},
            {QStringLiteral("組盤 FILES (*.mix)"), QStringLiteral("All FILES (*)")}},
           outputField_, outputPath_, kOutputEntry);
}

void CKumibanDlg::OnConvert() {
    if (running_ || !DoDataExchange(true)) return;
    {
        QSettings settings;
        settings.setValue(section_ + '/' + kKi2Entry, ki2Path_);
        settings.setValue(section_ + '/' + kOutputEntry, outputPath_);
    }
    StartRun();
}

void CKumibanDlg::StartRun() {
    running_ = true;
    progress_->setRange(0, 0);
    progress_->setValue(0);  // from here, the progress dialog shows once the run takes long enough
    progressPoll_.start();
    // Every file kept in the report, so that it can be saved as kumiban-cli convert --report writes it.
    conversion_.Start(
        FileName(ki2Path_), FileName(outputPath_),
        {.lenient = lenient_->isChecked(), .reportFiles = kumiban::ReportFiles::Every, .language = language_});
}

void CKumibanDlg::OnProgressPoll() {
    if (progress_->wasCanceled()) return;
    progress_->setMaximum(ProgressValue(conversion_.FilesFound()));
    progress_->setValue(ProgressValue(conversion_.FilesDone()));
}

void CKumibanDlg::OnCancelRun() {
    if (!running_) return;
    conversion_.Cancel();
    progress_->cancel();  // closed, and stays so while the run comes to its end
}

void CKumibanDlg::OnRunFinished() {
    if (!running_) return;  // the dialog ended while it ran
    kumiban::RunReport report;
    const kumiban::RunOutcome outcome = conversion_.TakeOutcome(&report);
    EndRun();
    ShowOutcome(outcome, std::move(report));
}

void CKumibanDlg::EndRun() {
    running_ = false;
    progressPoll_.stop();
    progress_->reset();
    progress_->hide();
}

// The message box: the run's message, under it what the dialog adds, and 詳細… where the report names
// files, which shows them in the report window.
void CKumibanDlg::ShowOutcome(const kumiban::RunOutcome& outcome, kumiban::RunReport report) {
    const RunMessage message = MessageOfRun(outcome, report, language_);
    QMessageBox box(QMessageBox::NoIcon, windowTitle(), message.text, QMessageBox::Ok, this);
    box.setInformativeText(message.informative);
    QPushButton* details = nullptr;
    if (message.details) {
        details = box.addButton(TextOf(DialogText::DetailsButton, language_), QMessageBox::ActionRole);
        details->setObjectName(QStringLiteral("detailsButton"));
    }
    QPushButton* view = nullptr;
    if (outcome.converted() && outcome.count > 0) {
        view = box.addButton(TextOf(ViewerText::ViewButton, language_), QMessageBox::ActionRole);
        view->setObjectName(QStringLiteral("viewButton"));
    }
    // A viewer that shows the output shows it as the run left it.
    if (outcome.converted() && viewer_ && viewer_->ListPath() == outputPath_) viewer_->Open(outputPath_);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    FitCaption(box);
    box.exec();
    if (view && box.clickedButton() == view) return ShowViewer(outputPath_);
    if (!details || box.clickedButton() != details) return;
    report_->SetReport(message.informative, std::move(report));
    report_->show();
    report_->raise();
    report_->activateWindow();
}

// Writes the report window's report as JSON Lines where the user says; a failure is told in a message box.
void CKumibanDlg::OnSaveReport() {
    const QFileInfo output(outputPath_);  // games.mix: games.jsonl beside it
    const QString initial =
        output.fileName().isEmpty() ? QString() : output.dir().filePath(output.completeBaseName() + ".jsonl");
    const QStringList filters = {TextOf(DialogText::ReportFiles, language_), QStringLiteral("All FILES (*)")};
    const QString title = TextOf(DialogText::SaveTitle, language_);
    const QString path = chooser_(report_, {FileRequest::Save, title, initial, filters});
    if (path.isEmpty()) return;
    const std::string lines = kumiban::ReportJsonLines(report_->Report());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(lines.data(), qint64(lines.size())) == qint64(lines.size()) &&
        file.commit())
        return;
    QMessageBox box(QMessageBox::Warning, windowTitle(), TextOf(DialogText::CannotSave, language_).arg(path),
                    QMessageBox::Ok, report_);
    box.setInformativeText(file.errorString());
    FitCaption(box);
    box.exec();
}

void CKumibanDlg::done(int result) {
    if (running_) {
        conversion_.Cancel();
        conversion_.TakeOutcome();
        EndRun();
    }
    report_->close();
    if (viewer_) viewer_->close();
    QDialog::done(result);
}

// A game list file chosen in a file dialog, in the viewer.
void CKumibanDlg::OnView() {
    if (!DoDataExchange(true)) return;
    const QString path = chooser_(this, {FileRequest::Open,
                                         TextOf(ViewerText::OpenTitle, language_),
                                         outputPath_,
                                         {TextOf(ViewerText::ListFiles, language_), QStringLiteral("All FILES (*)")}});
    if (!path.isEmpty()) ShowViewer(path);
}

void CKumibanDlg::ShowViewer(const QString& listPath) {
    if (!viewer_) {
        viewer_ = new CViewerWnd(language_, this);
        viewer_->setObjectName(QStringLiteral("viewer"));
        viewer_->SetFileChooser(chooser_);
    }
    viewer_->Open(listPath);
    viewer_->show();
    viewer_->raise();
    viewer_->activateWindow();
}

void CKumibanDlg::OnAbout() {
    if (running_) return;
    CAboutDlg about(this);
    about.exec();
}
