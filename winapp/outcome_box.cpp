#include "winapp/outcome_box.h"

#include <commctrl.h>

#include "winapp/details_dlg.h"
#include "winapp/modal_dialog.h"

namespace {

constexpr UINT_PTR kDetailsId = 0x4454;

// A message box takes no texts of its own for its buttons, and its help button calls for help: when the
// box is about to show, a hook on the thread's window activations names the button for the details and
// takes its clicks (and F1) from the box.
struct DetailsBox {
    const std::wstring* details;
    HHOOK hook = nullptr;
};
thread_local DetailsBox* showing = nullptr;

LRESULT CALLBACK TakeDetailsButton(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR details) {
    const bool asked = message == WM_HELP || (message == WM_COMMAND && LOWORD(wParam) == IDHELP);
    if (message == WM_NCDESTROY) RemoveWindowSubclass(box, TakeDetailsButton, kDetailsId);
    if (!asked) return DefSubclassProc(box, message, wParam, lParam);
    CDetailsDlg dialog(*reinterpret_cast<const std::wstring*>(details));
    dialog.DoModal(box);
    return message == WM_HELP ? TRUE : 0;
}

LRESULT CALLBACK NameDetailsButton(int code, WPARAM wParam, LPARAM lParam) {
    const HHOOK hook = showing ? showing->hook : nullptr;
    if (code == HCBT_ACTIVATE && hook) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        if (const HWND help = GetDlgItem(box, IDHELP)) {
            SetWindowTextW(help, L"詳細(&D)...");
            SetWindowSubclass(box, TakeDetailsButton, kDetailsId, reinterpret_cast<DWORD_PTR>(showing->details));
            showing->hook = nullptr;
            UnhookWindowsHookEx(hook);
        }
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

void ShowRunMessage(HWND owner, const std::wstring& message, const std::wstring& details) {
    const std::wstring caption = ApplicationName();
    if (details.empty()) {
        MessageBoxW(owner, message.c_str(), caption.c_str(), MB_OK);
        return;
    }
    DetailsBox box{&details};
    showing = &box;
    box.hook = SetWindowsHookExW(WH_CBT, NameDetailsButton, nullptr, GetCurrentThreadId());
    MessageBoxW(owner, message.c_str(), caption.c_str(), MB_OK | MB_HELP);
    if (box.hook) UnhookWindowsHookEx(box.hook);  // the box never showed
    showing = nullptr;
}
