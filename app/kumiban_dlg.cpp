#include "app/kumiban_dlg.h"

#include <algorithm>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include "app/about_dlg.h"
#include "app/app_icon.h"
#include "app/dialog_units.h"
#include "convert/batch_run.h"

namespace {

constexpr int kMaxChars = 255;
const QString kKi2Entry = QStringLiteral("KI2");
const QString kOutputEntry = QStringLiteral("組盤");

std::string FileName(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

CKumibanDlg::CKumibanDlg(Clock clock, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    QSettings settings;
    ki2Path_ = settings.value(section_ + '/' + kKi2Entry).toString();
    outputPath_ = settings.value(section_ + '/' + kOutputEntry).toString();
    kumiban::SetDefaultDate(state_.header, clock());

    setWindowTitle(QStringLiteral("Kumiban"));
    setWindowIcon(ApplicationIcon());
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    CreateControls();
    ConnectSignals();
    DoDataExchange(false);
}

// Template order is the tab order.
void CKumibanDlg::CreateControls() {
    const DialogUnits du(font());
    setFixedSize(du.Size(277, 67));
    auto label = [&](const QString& text, QRect at) { (new QLabel(text, this))->setGeometry(at); };
    auto field = [&](const char* id, QRect at) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(id));
        edit->setMaxLength(kMaxChars);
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
    label(QStringLiteral("ＫＩ２　："), du.Rect(7, 8, 40, 8));
    ki2Field_ = field("1000", du.Rect(49, 7, 200, 12));
    ki2Browse_ = button("1001", QStringLiteral("..."), du.Rect(255, 7, 15, 12));
    label(QStringLiteral("組盤形式："), du.Rect(7, 22, 41, 8));
    outputField_ = field("1002", du.Rect(49, 21, 200, 12));
    outputBrowse_ = button("1003", QStringLiteral("..."), du.Rect(255, 21, 15, 12));
    convert_ = button("1", QStringLiteral("KI2--->組盤形式"), du.Rect(7, 44, 70, 16));
    exit_ = button("2", QStringLiteral("EXIT"), du.Rect(220, 44, 50, 16));

    // Desktops give a dialog no system menu to extend: the about item is in its context menu, and on F1.
    about_ = new QAction(QStringLiteral("バージョン情報 Kumiban(&A)..."), this);
    about_->setShortcut(Qt::Key_F1);
    addAction(about_);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void CKumibanDlg::ConnectSignals() {
    connect(ki2Browse_, &QPushButton::clicked, this, &CKumibanDlg::OnBrowseKi2);
    connect(outputBrowse_, &QPushButton::clicked, this, &CKumibanDlg::OnBrowseOutput);
    connect(convert_, &QPushButton::clicked, this, &CKumibanDlg::OnConvert);
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
    for (QLineEdit* field : {ki2Field_, outputField_}) {
        connect(field, &QLineEdit::returnPressed, this, &CKumibanDlg::OnConvert);
        connect(field, &QLineEdit::textChanged, this, [field] { LimitTyping(field); });
    }
    connect(about_, &QAction::triggered, this, &CKumibanDlg::OnAbout);
}

// Typing stops at the limit, but a longer text put in from a browse dialog stays whole and can be shortened.
void CKumibanDlg::LimitTyping(QLineEdit* field) {
    field->setMaxLength(std::max<int>(kMaxChars, field->text().size()));
}

// No button is the default: Enter presses the button that has the focus; in a field it converts.
void CKumibanDlg::keyPressEvent(QKeyEvent* event) {
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (button && enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
        button->click();
    else
        QDialog::keyPressEvent(event);
}

bool CKumibanDlg::TakeField(QLineEdit* field, QString& value) {
    value = field->text();
    if (value.size() <= kMaxChars) return true;
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                    QStringLiteral("%1 文字以内で入力してください。").arg(kMaxChars), QMessageBox::Ok, this);
    box.exec();
    field->setFocus();
    field->selectAll();
    return false;
}

bool CKumibanDlg::DoDataExchange(bool fromFields) {
    if (fromFields) return TakeField(ki2Field_, ki2Path_) && TakeField(outputField_, outputPath_);
    for (auto [field, value] : {std::pair{ki2Field_, &ki2Path_}, std::pair{outputField_, &outputPath_}}) {
        field->setMaxLength(std::max<int>(kMaxChars, value->size()));
        field->setText(*value);
    }
    return true;
}

void CKumibanDlg::Browse(FileRequest request, QString& path, const QString& entry) {
    if (!DoDataExchange(true)) return;
    request.initial = path;
    const QString chosen = chooser_(this, request);
    if (chosen.isEmpty()) return;
    path = chosen;
    QSettings().setValue(section_ + '/' + entry, path);
    DoDataExchange(false);
}

void CKumibanDlg::OnBrowseKi2() {
    Browse({FileRequest::Open, QStringLiteral("SET KI2 FILE NAME"), {},
            {QStringLiteral("KI2 FILES (*.ki2)"), QStringLiteral("TEXT FILES (*.txt)"), QStringLiteral("All FILES (*)")}},
           ki2Path_, kKi2Entry);
}

void CKumibanDlg::OnBrowseOutput() {
    Browse({FileRequest::Save, QStringLiteral("SET 組盤 FILE NAME"), {},
            {QStringLiteral("組盤 FILES (*.mix)"), QStringLiteral("All FILES (*)")}},
           outputPath_, kOutputEntry);
}

void CKumibanDlg::OnConvert() {
    if (!DoDataExchange(true)) return;
    {
        QSettings settings;
        settings.setValue(section_ + '/' + kKi2Entry, ki2Path_);
        settings.setValue(section_ + '/' + kOutputEntry, outputPath_);
    }
    const auto outcome = kumiban::RunBatchConversion(FileName(ki2Path_), FileName(outputPath_), state_);
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), QString::fromStdString(outcome.message),
                    QMessageBox::Ok, this);
    box.exec();
}

void CKumibanDlg::OnAbout() {
    CAboutDlg about(this);
    about.exec();
}
