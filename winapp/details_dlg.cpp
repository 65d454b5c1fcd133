#include "winapp/details_dlg.h"

#include <utility>

namespace {

RECT PlaceOf(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

BOOL CDetailsDlg::OnInitDialog() {
    ModalDialog::OnInitDialog();
    const HWND text = GetDlgItem(hwnd(), IDC_DETAILS_TEXT);
    SendMessageW(text, EM_SETLIMITTEXT, 0, 0);  // as long as it is
    SetWindowTextW(text, text_.c_str());
    RECT window, client;
    GetWindowRect(hwnd(), &window);
    GetClientRect(hwnd(), &client);
    smallest_ = {window.right - window.left, window.bottom - window.top};
    client_ = {client.right, client.bottom};
    textAt_ = PlaceOf(text);
    copyAt_ = PlaceOf(GetDlgItem(hwnd(), IDC_DETAILS_COPY));
    okAt_ = PlaceOf(GetDlgItem(hwnd(), IDOK));
    SetFocus(GetDlgItem(hwnd(), IDOK));
    return FALSE;  // the focus is set, and the text is not selected
}

INT_PTR CDetailsDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    switch (message) {
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED) Layout(LOWORD(lParam), HIWORD(lParam));
            return TRUE;
        case WM_GETMINMAXINFO:
            if (smallest_.cx) {
                reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {smallest_.cx, smallest_.cy};
                handled = true;
            }
            return FALSE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDC_DETAILS_COPY && HIWORD(wParam) == BN_CLICKED) {
                handled = true;
                CopyText();
                return TRUE;
            }
            break;
    }
    return ModalDialog::OnMessage(message, wParam, lParam, handled);
}

// The text grows with the window; the buttons keep their size and their place in the lower right corner.
void CDetailsDlg::Layout(int width, int height) const {
    if (!client_.cx) return;  // before the dialog has measured itself
    const int dx = width - client_.cx, dy = height - client_.cy;
    for (auto [id, at] : {std::pair{IDC_DETAILS_COPY, copyAt_}, std::pair{IDOK, okAt_}})
        SetWindowPos(GetDlgItem(hwnd(), id), nullptr, at.left + dx, at.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(GetDlgItem(hwnd(), IDC_DETAILS_TEXT), nullptr, 0, 0, textAt_.right - textAt_.left + dx,
                 textAt_.bottom - textAt_.top + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void CDetailsDlg::CopyText() const {
    if (!OpenClipboard(hwnd())) return;
    EmptyClipboard();
    const std::size_t bytes = (text_.size() + 1) * sizeof(wchar_t);
    if (const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* at = GlobalLock(memory)) {
            CopyMemory(at, text_.c_str(), bytes);
            GlobalUnlock(memory);
            if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}
