// kumiban_drive.exe: works the running kumiban.exe through its window messages, as a user would, for
// the end-to-end checks and the screenshots of scripts/test-windows. Texts go out as UTF-8.
//   kumiban_drive convert PATTERN OUTPUT   fills the fields, presses the convert button, prints the
//                                          message box's text, answers it and ends the dialog
//   kumiban_drive start PATTERN OUTPUT     fills the fields and presses the convert button
//   kumiban_drive fields                   prints both fields, one a line
//   kumiban_drive show                     waits until the dialog shows, and leaves it
//   kumiban_drive close                    ends the dialog with EXIT
//   kumiban_drive place WINDOW             waits for the window and prints its place: x y width height
//   kumiban_drive text WINDOW              waits for the window and prints its text (a message box's
//                                          message, the progress dialog's count, the details' lines)
//   kumiban_drive press WINDOW ID          clicks the window's button ID
//   kumiban_drive menu                     opens the dialog's system menu
//   kumiban_drive unmenu                   closes the open menu, as Escape does
//   kumiban_drive gone                     waits until the dialog has ended
// WINDOW: main, progress, box (the run's message box), details, about, menu (the open menu).
// Any program's window, such as the installer's, by its caption:
//   kumiban_drive window CAPTION           waits for it and prints its place: x y width height
//   kumiban_drive click CAPTION ID         clicks the button ID of the window with that caption that has one
//   kumiban_drive answer CAPTION ID        prints the text of the message box with that caption, and
//                                          answers it with its button ID
//   kumiban_drive unused PATH              waits until no program runs from the file PATH (or it is gone)
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "dialog_driver.h"
#include "winapp/resource.h"

namespace {

using namespace winapp_test;

void Print(const std::wstring& text) {
    std::string utf8(
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr),
        '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(),
                        static_cast<int>(utf8.size()), nullptr, nullptr);
    utf8 += '\n';
    DWORD n;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()), &n, nullptr);
}

int Fail(const std::wstring& what) {
    Print(L"kumiban_drive: " + what);
    return 1;
}

// The main dialog: captioned Kumiban, as the progress dialog is too, and holding the KI2 field.
BOOL CALLBACK TakeMain(HWND window, LPARAM found) {
    wchar_t caption[16] = {};
    GetWindowTextW(window, caption, 16);
    if (std::wstring_view(caption) != L"Kumiban" || !IsWindowVisible(window) || !GetDlgItem(window, IDC_KI2))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

HWND MainDialog() {
    HWND found = nullptr;
    EnumWindows(TakeMain, reinterpret_cast<LPARAM>(&found));
    return found;
}

BOOL CALLBACK TakeMenu(HWND window, LPARAM found) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (std::wstring_view(name) != L"#32768" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

struct Captioned {
    const std::wstring* caption;
    int button;  // 0: any
    HWND found = nullptr;
};

constexpr int kMessageText = 0xFFFF;  // a message box's text

BOOL CALLBACK TakeCaptioned(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<Captioned*>(data);
    std::wstring caption = TextOf(window);
    while (!caption.empty() && caption.back() == L' ') caption.pop_back();  // as the installer's captions end
    if (!IsWindowVisible(window) || caption != *search.caption) return TRUE;
    if (search.button && !GetDlgItem(window, search.button)) return TRUE;
    search.found = window;
    return FALSE;
}

HWND FindCaptioned(const std::wstring& caption, int button) {
    Captioned search{&caption, button};
    EnumWindows(TakeCaptioned, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring PlaceText(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " + std::to_wstring(r.right - r.left) + L" " +
           std::to_wstring(r.bottom - r.top);
}

HWND Find(const std::wstring& what, HWND dialog) {
    const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    if (what == L"main") return dialog;
    if (what == L"progress") {
        const HWND progress = FindDialog(thread, dialog, L"Kumiban");
        return progress && GetDlgItem(progress, IDC_PROGRESS_BAR) ? progress : nullptr;
    }
    if (what == L"box") return FindDialog(thread, dialog, L"kumiban");
    if (what == L"about") return FindDialog(thread, dialog, L"バージョン情報 Kumiban");
    if (what == L"details") {
        const HWND box = FindDialog(thread, dialog, L"kumiban");
        return box ? FindDialog(thread, box, L"詳細") : nullptr;
    }
    if (what == L"menu") {
        HWND menu = nullptr;
        EnumThreadWindows(thread, TakeMenu, reinterpret_cast<LPARAM>(&menu));
        return menu;
    }
    return nullptr;
}

// The text a user reads in the window: a message box's message, the progress count, the details' lines.
std::wstring ShownText(const std::wstring& what, HWND window) {
    if (what == L"box") return TextOf(GetDlgItem(window, 0xFFFF));
    if (what == L"progress") return TextOf(GetDlgItem(window, IDC_PROGRESS_COUNT));
    if (what == L"details") return TextOf(GetDlgItem(window, IDC_DETAILS_TEXT));
    return TextOf(window);
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"window" && argc == 3) {
        const HWND window = WaitForWindow([&] { return FindCaptioned(argv[2], 0); });
        if (!window) return Fail(L"no window " + std::wstring(argv[2]));
        Print(PlaceText(window));
        return 0;
    }
    if (command == L"click" && argc == 4) {
        const int button = _wtoi(argv[3]);
        const HWND window = WaitForWindow([&] { return FindCaptioned(argv[2], button); });
        if (!window) return Fail(L"no window " + std::wstring(argv[2]));
        Answer(window, button);
        return 0;
    }
    if (command == L"answer" && argc == 4) {
        const HWND box = WaitForWindow([&] {
            const HWND found = FindCaptioned(argv[2], kMessageText);
            return found && GetDlgItem(found, _wtoi(argv[3])) ? found : nullptr;
        });
        if (!box) return Fail(L"no message box " + std::wstring(argv[2]));
        Print(TextOf(GetDlgItem(box, kMessageText)));
        Answer(box, _wtoi(argv[3]));
        return 0;
    }
    if (command == L"unused" && argc == 3) {
        const HWND done = reinterpret_cast<HWND>(1);
        const HWND unused = WaitForWindow([&] {
            const HANDLE file = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND ? done : nullptr;
            CloseHandle(file);
            return done;
        });
        return unused ? 0 : Fail(L"still in use: " + std::wstring(argv[2]));
    }
    // Shown only once its fields are filled.
    const HWND dialog = WaitForWindow(MainDialog);
    if (!dialog) return Fail(L"no dialog");
    const auto setText = [&](int id, const std::wstring& text) {
        SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    };
    if ((command == L"convert" || command == L"start") && argc == 4) {
        setText(IDC_KI2, argv[2]);
        setText(IDC_OUTPUT, argv[3]);
        Answer(dialog, IDOK);
        if (command == L"start") return 0;
        const HWND box = WaitForWindow([&] { return Find(L"box", dialog); });
        if (!box) return Fail(L"no message box");
        Print(ReadMessageBox(box).text);
        Answer(box, IDOK);
        if (!WaitUntilGone(box)) return Fail(L"the message box stays");
        Answer(dialog, IDCANCEL);
        return WaitUntilGone(dialog) ? 0 : Fail(L"the dialog stays");
    }
    if (command == L"fields") {
        Print(TextOf(GetDlgItem(dialog, IDC_KI2)));
        Print(TextOf(GetDlgItem(dialog, IDC_OUTPUT)));
        return 0;
    }
    if (command == L"show") return 0;
    if (command == L"close") {
        Answer(dialog, IDCANCEL);
        return WaitUntilGone(dialog) ? 0 : Fail(L"the dialog stays");
    }
    if (command == L"gone") return WaitUntilGone(dialog) ? 0 : Fail(L"the dialog stays");
    if (command == L"menu") {
        // Once the dialog is active, so that its activation does not raise it over the menu.
        WaitForWindow([&] { return GetForegroundWindow() == dialog ? dialog : nullptr; });
        Sleep(500);
        PostMessageW(dialog, WM_SYSCOMMAND, SC_KEYMENU, L' ');
        return WaitForWindow([&] { return Find(L"menu", dialog); }) ? 0 : Fail(L"no menu");
    }
    // Escape closes the menu, and a second leaves the menu mode that a menu opened from the keyboard
    // leaves the window in; no more, or it would reach the dialog.
    if (command == L"unmenu") {
        const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
        const auto inMenu = [&] {
            GUITHREADINFO info{};
            info.cbSize = sizeof info;
            return GetGUIThreadInfo(thread, &info) && (info.flags & GUI_INMENUMODE);
        };
        for (int tries = 0; inMenu() && tries < 10; ++tries) {
            PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 1);
            PostMessageW(dialog, WM_KEYUP, VK_ESCAPE, 1 | 0xC0000000);
            Sleep(200);
        }
        return inMenu() ? Fail(L"the menu stays") : 0;
    }
    if ((command == L"place" || command == L"text" || command == L"press") && argc >= 3) {
        const std::wstring what = argv[2];
        const HWND window = WaitForWindow([&] { return Find(what, dialog); });
        if (!window) return Fail(L"no " + what);
        if (command == L"press" && argc == 4) {
            Answer(window, _wtoi(argv[3]));
            return 0;
        }
        if (command == L"text") {
            Print(ShownText(what, window));
            return 0;
        }
        Print(PlaceText(window));
        return 0;
    }
    return Fail(
        L"usage: kumiban_drive convert PATTERN OUTPUT | start PATTERN OUTPUT | fields | show | close | "
        L"place WINDOW | text WINDOW | press WINDOW ID | menu | unmenu | gone | window CAPTION | "
        L"click CAPTION ID | answer CAPTION ID | unused PATH");
}
