#include "app/kumiban_app.h"

#include <QFile>
#include <QLibraryInfo>

#include "app/app_icon.h"
#include "app/dialog_language.h"
#include "app/kumiban_dlg.h"
#include "app/viewer_wnd.h"

CKumibanApp::CKumibanApp(int& argc, char** argv) : QApplication(argc, argv) {}

bool CKumibanApp::InstallQtTranslations(const QLocale& system) {
    if (LanguageOf(system) != DialogLanguage::Japanese) return false;
    if (qtTranslator_.isEmpty() &&
        !qtTranslator_.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return installTranslator(&qtTranslator_);
}

void CKumibanApp::InitInstance(const std::optional<std::string>& view) {
    setOrganizationName(QStringLiteral("朔舎"));
    setWindowIcon(ApplicationIcon());
    const QLocale system = QLocale::system();
    InstallQtTranslations(system);
    if (view) {
        CViewerWnd viewer(LanguageOf(system));
        viewer.Open(QFile::decodeName(QByteArray::fromStdString(*view)));
        viewer.show();
        exec();
        return;
    }
    CKumibanDlg dialog(LanguageOf(system));
    dialog.exec();
}
