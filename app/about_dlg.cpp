#include "app/about_dlg.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>

#include "app/app_icon.h"
#include "app/dialog_units.h"
#include "kumiban_version.h"

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("バージョン情報 Kumiban"));
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const DialogUnits du(font());
    setFixedSize(du.Size(187, 35));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(ApplicationIcon().pixmap(32, 32));
    icon->setGeometry(du.X(7), du.Y(7), 32, 32);

    auto* version = new QLabel(QStringLiteral("Kumiban Version " KUMIBAN_VERSION), this);
    version->setTextFormat(Qt::PlainText);
    version->setGeometry(du.Rect(34, 7, 84, 8));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    ok->setGeometry(du.Rect(130, 7, 50, 16));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
