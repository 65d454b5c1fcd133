#include "winapp/kumiban_app.h"

#include <windows.h>
#include <commctrl.h>

#include "winapp/ansi_text.h"
#include "winapp/kumiban_dlg.h"

bool CKumibanApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    SetRegistryKey("\x8D\xF1\x8E\xC9");  // 朔舎 in Shift-JIS
    CKumibanDlg dialog(*this);
    dialog.DoModal(nullptr);
    return false;
}

void CKumibanApp::SetRegistryKey(std::string_view company) {
    profile_.emplace(std::string(company), AnsiFromWide(ApplicationName()));
}

std::string CKumibanApp::GetProfileString(std::string_view section, std::string_view entry) const {
    return profile_ ? profile_->GetProfileString(section, entry) : std::string();
}

void CKumibanApp::WriteProfileString(std::string_view section, std::string_view entry, std::string_view value) const {
    if (profile_) profile_->WriteProfileString(section, entry, value);
}

int CKumibanApp::GetProfileInt(std::string_view section, std::string_view entry, int fallback) const {
    return profile_ ? profile_->GetProfileInt(section, entry, fallback) : fallback;
}

void CKumibanApp::WriteProfileInt(std::string_view section, std::string_view entry, int value) const {
    if (profile_) profile_->WriteProfileInt(section, entry, value);
}
