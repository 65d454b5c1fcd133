#include "winapp/modal_dialog.h"

#include <algorithm>
#include <string_view>

#include "winapp/ansi_text.h"
#include "winapp/field_limit.h"

std::wstring WindowText(HWND window) {
    std::wstring text(GetWindowTextLengthW(window) + 1, L'\0');
    text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size())));
    return text;
}

std::wstring LoadResourceString(UINT id) {
    const wchar_t* text = nullptr;
    const int size = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<wchar_t*>(&text), 0);
    return size > 0 ? std::wstring(text, size) : std::wstring();
}

std::wstring ApplicationName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (size < path.size()) {
            path.resize(size);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::wstring_view file = std::wstring_view(path).substr(path.find_last_of(L"\\/") + 1);
    return std::wstring(file.substr(0, file.rfind(L'.')));
}

void DataExchange::Text(int id, std::string& value) {
    if (failed_) return;
    lastField_ = id;
    const HWND field = GetDlgItem(dialog_, id);
    if (save_) value = AnsiFromWide(WindowText(field));
    else SetWindowTextW(field, WideFromAnsi(value).c_str());
}

void DataExchange::MaxChars(const std::string& value, int maxChars) {
    if (failed_) return;
    const HWND field = GetDlgItem(dialog_, lastField_);
    if (save_ && value.size() > static_cast<std::size_t>(maxChars)) {
        const std::wstring warning = std::to_wstring(maxChars) + L" 文字以内で入力してください。";
        MessageBoxW(dialog_, warning.c_str(), ApplicationName().c_str(), MB_OK | MB_ICONEXCLAMATION);
        SetFocus(field);
        SendMessageW(field, EM_SETSEL, 0, -1);
        failed_ = true;
        return;
    }
    SendMessageW(field, EM_LIMITTEXT, maxChars, 0);
    LimitTypedBytes(field, maxChars);
}

INT_PTR ModalDialog::DoModal(HWND owner) {
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), owner, DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

bool ModalDialog::UpdateData(bool saveAndValidate) {
    DataExchange exchange(hwnd_, saveAndValidate);
    DoDataExchange(exchange);
    return !exchange.failed();
}

BOOL ModalDialog::OnInitDialog() {
    UpdateData(false);
    return TRUE;
}

void ModalDialog::OnOK() {
    if (UpdateData(true)) EndDialog(IDOK);
}

INT_PTR ModalDialog::OnMessage(UINT message, WPARAM wParam, LPARAM, bool& handled) {
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
    if (LOWORD(wParam) == IDOK) {
        handled = true;
        OnOK();
    } else if (LOWORD(wParam) == IDCANCEL) {
        handled = true;
        OnCancel();
    }
    return TRUE;
}

// A dialog whose template leaves its place to the program is shown in the middle of its owner, or of the
// work area of the screen it is on when it has none.
void ModalDialog::CenterUnlessMoved(const RECT& before) {
    RECT now, area;
    GetWindowRect(hwnd_, &now);
    if (!EqualRect(&before, &now)) return;
    const HWND owner = GetWindow(hwnd_, GW_OWNER);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner ? owner : hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &area);
    else area = monitor.rcWork;
    const int width = now.right - now.left, height = now.bottom - now.top;
    int x = (area.left + area.right - width) / 2, y = (area.top + area.bottom - height) / 2;
    // Kept whole on the screen.
    x = std::max<int>(monitor.rcWork.left, std::min<int>(x, monitor.rcWork.right - width));
    y = std::max<int>(monitor.rcWork.top, std::min<int>(y, monitor.rcWork.bottom - height));
    SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK ModalDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<ModalDialog*>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        dialog->hwnd_ = window;
        RECT before;
        GetWindowRect(window, &before);
        const BOOL focusFirst = dialog->OnInitDialog();
        dialog->CenterUnlessMoved(before);
        return focusFirst;
    }
    auto* dialog = reinterpret_cast<ModalDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    if (!dialog) return FALSE;
    bool handled = false;
    const INT_PTR result = dialog->OnMessage(message, wParam, lParam, handled);
    if (message == WM_NCDESTROY) dialog->hwnd_ = nullptr;
    return handled ? result : FALSE;
}
