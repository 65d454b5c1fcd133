#include "app/kumiban_app.h"

#include "app/app_icon.h"
#include "app/kumiban_dlg.h"

CKumibanApp::CKumibanApp(int& argc, char** argv) : QApplication(argc, argv) {}

bool CKumibanApp::InitInstance() {
    setOrganizationName(QStringLiteral("朔舎"));
    setWindowIcon(ApplicationIcon());
    CKumibanDlg dialog;
    dialog.exec();
    return false;
}
