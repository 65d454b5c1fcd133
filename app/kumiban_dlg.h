#pragma once
// The main dialog: the KI2 pattern and the output path, remembered in the settings, and the game state
// that every conversion run works on for as long as the dialog lives.
#include <ctime>
#include <functional>

#include <QDialog>
#include <QString>

#include "app/file_chooser.h"
#include "convert/game_state.h"

class QAction;
class QLineEdit;
class QPushButton;

class CKumibanDlg : public QDialog {
    Q_OBJECT
public:
    using Clock = std::function<std::time_t()>;

    // The clock gives the time the default date of a game is taken from.
    explicit CKumibanDlg(Clock clock = [] { return std::time(nullptr); }, QWidget* parent = nullptr);

    void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void OnBrowseKi2();
    void OnBrowseOutput();
    void OnConvert();
    void OnAbout();

private:
    void CreateControls();
    void ConnectSignals();
    // True: from the fields into the two strings, failing on a text over the limit; false: back again.
    bool DoDataExchange(bool fromFields);
    bool TakeField(QLineEdit* field, QString& value);
    void Browse(FileRequest request, QString& path, const QString& entry);
    static void LimitTyping(QLineEdit* field);

    QString ki2Path_;
    QString outputPath_;
    kumiban::GameState state_;
    const QString section_ = QStringLiteral("File");
    FileChooser chooser_ = ChooseFile;

    QLineEdit* ki2Field_ = nullptr;
    QLineEdit* outputField_ = nullptr;
    QPushButton* ki2Browse_ = nullptr;
    QPushButton* outputBrowse_ = nullptr;
    QPushButton* convert_ = nullptr;
    QPushButton* exit_ = nullptr;
    QAction* about_ = nullptr;
};
