#pragma once
// The main dialog: the KI2 pattern and the output path, remembered in the settings, and the game state
// that every conversion run works on for as long as the dialog lives. A run goes on a thread of its
// own; the dialog keeps painting, and a progress dialog with a Cancel button shows a long run. Its
// windows (the about box, the progress dialog, the report window) are wired together here, in
// ConnectSignals. The game viewer opens from the context menu, on the output after a run, or on its own
// (kumiban --view).
#include <ctime>
#include <functional>

#include <QDialog>
#include <QString>
#include <QTimer>

#include "app/conversion_thread.h"
#include "app/dialog_language.h"
#include "app/file_chooser.h"
#include "convert/game_state.h"

class CPathEdit;
class CReportDlg;
class CViewerWnd;
class QAction;
class QLineEdit;
class QProgressDialog;
class QPushButton;

class CKumibanDlg : public QDialog {
    Q_OBJECT
public:
    using Clock = std::function<std::time_t()>;

    // The language of what the dialog says beside its fixed texts; the clock gives the time the default
    // date of a game is taken from.
    explicit CKumibanDlg(
        DialogLanguage language = DialogLanguage::English, Clock clock = [] { return std::time(nullptr); },
        QWidget* parent = nullptr);

    void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    void SetConversion(Conversion conversion) { conversion_.SetConversion(std::move(conversion)); }
    // The viewer window, once it has been opened; null before.
    CViewerWnd* Viewer() const { return viewer_; }
    // Ending the dialog while a run is on (EXIT, Escape, the window's close button) cancels the run and
    // waits for it; its message is not shown.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void OnBrowseKi2();
    void OnBrowseOutput();
    void OnConvert();
    void OnAbout();
    void OnProgressPoll();
    void OnCancelRun();
    void OnRunFinished();
    void OnContextMenuKey();
    void OnSaveReport();
    void OnView();

private:
    void CreateControls();
    void ConnectSignals();
    // True: from the fields into the two strings, failing on a text over the limit; false: back again.
    bool DoDataExchange(bool fromFields);
    bool TakeField(QLineEdit* field, QString& value);
    void Browse(FileRequest request, QLineEdit* field, QString& path, const QString& entry);
    void StartRun();
    void EndRun();
    void ShowOutcome(const kumiban::RunOutcome& outcome, kumiban::RunReport report);
    void ShowViewer(const QString& listPath);

    QString ki2Path_;
    QString outputPath_;
    kumiban::GameState state_;
    const QString section_ = QStringLiteral("File");
    FileChooser chooser_ = ChooseFile;
    const DialogLanguage language_;
    bool running_ = false;  // from a convert press until its run has ended
    CConversionThread conversion_{state_};
    QTimer progressPoll_;

    CPathEdit* ki2Field_ = nullptr;
    CPathEdit* outputField_ = nullptr;
    QPushButton* ki2Browse_ = nullptr;
    QPushButton* outputBrowse_ = nullptr;
    QPushButton* convert_ = nullptr;
    QPushButton* exit_ = nullptr;
    QAction* view_ = nullptr;
    QAction* about_ = nullptr;
    QAction* lenient_ = nullptr;  // remembered in the settings, section Options
    QProgressDialog* progress_ = nullptr;
    CReportDlg* report_ = nullptr;
    CViewerWnd* viewer_ = nullptr;
};
