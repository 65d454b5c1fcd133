// kumiban_drive.exe: works the running kumiban.exe through its window messages, as a user would, for
// the end-to-end test of scripts/test-windows. Texts go out as UTF-8.
//   kumiban_drive convert PATTERN OUTPUT   fills the fields, presses the convert button, prints the
//                                          message box's text, answers it and ends the dialog
//   kumiban_drive fields                   prints both fields, one a line
//   kumiban_drive show                     waits until the dialog shows, and leaves it
//   kumiban_drive close                    ends the dialog with EXIT
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "dialog_driver.h"
#include "winapp/resource.h"

namespace {

void Print(const std::wstring& text) {
    std::string utf8(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                         nullptr),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(),
                        static_cast<int>(utf8.size()), nullptr, nullptr);
    utf8 += '\n';
    DWORD n;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()), &n, nullptr);
}

int Fail(const wchar_t* what) {
    Print(std::wstring(L"kumiban_drive: ") + what);
    return 1;
}

}  // namespace

int main() {
    using namespace winapp_test;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const std::wstring command = argc > 1 ? argv[1] : L"";
    // Shown only once its fields are filled.
    const HWND dialog = WaitForWindow([] {
        const HWND found = FindWindowW(L"#32770", L"Kumiban");
        return found && IsWindowVisible(found) ? found : nullptr;
    });
    if (!dialog) return Fail(L"no dialog");
    const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    const auto setText = [&](int id, const std::wstring& text) {
        SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    };
    if (command == L"convert" && argc == 4) {
        setText(IDC_KI2, argv[2]);
        setText(IDC_OUTPUT, argv[3]);
        Answer(dialog, IDOK);
        // The run's message box, captioned with the program's name (a long run shows its progress first).
        const HWND box = WaitForWindow([&] { return FindDialog(thread, dialog, L"kumiban"); });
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
    return Fail(L"usage: kumiban_drive convert PATTERN OUTPUT | fields | show | close");
}
