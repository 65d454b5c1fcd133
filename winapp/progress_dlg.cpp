#include "winapp/progress_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <string>

namespace {

constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMs = 50;

int BarValue(std::size_t files) { return static_cast<int>(std::min<std::size_t>(files, INT_MAX)); }

}  // namespace

BOOL CProgressDlg::OnInitDialog() {
    ModalDialog::OnInitDialog();
    SetTimer(hwnd(), kPollTimer, kPollMs, nullptr);
    ShowProgress();
    return TRUE;
}

void CProgressDlg::OnCancel() {
    run_.Cancel();
    EndDialog(IDCANCEL);
}

INT_PTR CProgressDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    if (message == WM_TIMER && wParam == kPollTimer) {
        handled = true;
        ShowProgress();
        return TRUE;
    }
    if (message == WM_DESTROY) KillTimer(hwnd(), kPollTimer);
    return ModalDialog::OnMessage(message, wParam, lParam, handled);
}

// Until the files are found, the bar only shows that the run is on.
void CProgressDlg::ShowProgress() {
    const std::size_t found = run_.FilesFound(), done = run_.FilesDone();
    if (found == found_ && done == done_) return;
    const HWND bar = GetDlgItem(hwnd(), IDC_PROGRESS_BAR);
    const LONG_PTR style = GetWindowLongPtrW(bar, GWL_STYLE);
    const bool searching = found == 0;
    if (searching != ((style & PBS_MARQUEE) != 0)) {
        SetWindowLongPtrW(bar, GWL_STYLE, searching ? style | PBS_MARQUEE : style & ~LONG_PTR{PBS_MARQUEE});
        SendMessageW(bar, PBM_SETMARQUEE, searching, 0);
    }
    if (!searching) {
        SendMessageW(bar, PBM_SETRANGE32, 0, BarValue(found));
        SendMessageW(bar, PBM_SETPOS, BarValue(done), 0);
    }
    const std::wstring count = std::to_wstring(done) + L" / " + std::to_wstring(found);
    SetDlgItemTextW(hwnd(), IDC_PROGRESS_COUNT, searching ? L"" : count.c_str());
    found_ = found;
    done_ = done;
}
