// The dialog from its own templates, driven through its window messages on a thread of its own: the
// convert button with a batch run that records what it was given, the field limit, the settings in the
// registry, the system menu's about box and the file dialogs.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "winapp/ansi_text.h"
#include "winapp/kumiban_app.h"
#include "winapp/kumiban_dlg.h"
#include "winapp/resource.h"

namespace {

using winapp_test::Answer;
using winapp_test::FindDialog;
using winapp_test::ReadMessageBox;
using winapp_test::RunningDialog;
using winapp_test::WaitForWindow;
using winapp_test::WaitUntilGone;

const std::wstring kSettingsKey = L"Software\\朔舎\\" + ApplicationName();
const std::wstring kLimitWarning = L"255 文字以内で入力してください。";

// What the convert button handed to the batch run, and whether the run was asked to stop.
struct RunCall {
    std::string pattern, output;
    kumiban::GameHeader header;
    bool lenient = false;
    kumiban::Language language = kumiban::Language::English;  // of the run's reasons
    bool cancelled = false;
};

using RunBody = std::function<kumiban::RunOutcome(kumiban::RunReport*, kumiban::RunControl*)>;

const kumiban::RunOutcome kCancelled{kumiban::RunStatus::Cancelled, 0, "変換を中止しました。", {}, {}};

// A run held back as a slow disk would hold it: it has found files and done a few, and gets no further
// until it is asked to stop (or 20 seconds have passed).
kumiban::RunOutcome HeldBack(kumiban::RunReport*, kumiban::RunControl* control) {
    control->filesFound = 7;
    control->filesDone = 3;
    for (int waited = 0; !control->cancel && waited < 20000; waited += 2) Sleep(2);
    return control->cancel ? kCancelled
                           : kumiban::RunOutcome{kumiban::RunStatus::Converted, 7, "7件変換しました。", {}, {}};
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// A control's place in the dialog's client area, and the same in dialog units made pixels.
RECT PlaceOf(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}
RECT Pixels(HWND dialog, int x, int y, int w, int h) {
    RECT r{x, y, w, h};  // each number is made pixels on its own, as the dialog manager does
    MapDialogRect(dialog, &r);
    return {r.left, r.top, r.left + r.right, r.top + r.bottom};
}
::testing::AssertionResult SameRect(const RECT& a, const RECT& b) {
    if (EqualRect(&a, &b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.left << "," << a.top << ")-(" << a.right << "," << a.bottom
                                         << ") against (" << b.left << "," << b.top << ")-(" << b.right << ","
                                         << b.bottom << ")";
}

// The font a dialog template of the executable names.
struct TemplateFont {
    int points, charset;
    std::wstring face;
};
TemplateFont FontOfTemplate(int id) {
    const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5) /* RT_DIALOG */);
    const auto* at = static_cast<const WORD*>(LockResource(LoadResource(nullptr, found)));
    if (!at || at[1] != 0xFFFF) return {};   // a DIALOGEX template begins with version 1 and 0xFFFF
    at += 2 + 2 + 2 + 2 + 1 + 4;             // help id, extended style, style, count, place and size
    for (int names = 0; names < 3; ++names)  // menu, class, caption
        if (*at == 0xFFFF) at += 2;
        else at += std::wcslen(reinterpret_cast<const wchar_t*>(at)) + 1;
    return {at[0], HIBYTE(at[2]), reinterpret_cast<const wchar_t*>(at + 3)};
}

HWND FocusOf(DWORD thread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(thread, &info);
    return info.hwndFocus;
}

std::vector<std::wstring> ComboItems(HWND combo) {
    std::vector<std::wstring> items;
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring text(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0) + 1, L'\0');
        text.resize(SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data())));
        items.push_back(text);
    }
    return items;
}

// The file name box of a common file dialog (an edit field, or a combo box with one).
HWND FileNameBox(HWND fileDialog) {
    for (int id : {0x47C /* cmb13 */, 0x480 /* edt1 */})
        if (const HWND box = GetDlgItem(fileDialog, id); box && IsWindowVisible(box)) return box;
    return nullptr;
}

// A resource of the executable as bytes.
std::string_view Resource(const wchar_t* type, const wchar_t* name) {
    const HRSRC found = FindResourceW(nullptr, name, type);
    if (!found) return {};
    return {static_cast<const char*>(LockResource(LoadResource(nullptr, found))), SizeofResource(nullptr, found)};
}

// The manifest asks for the common controls' visual styles and per-monitor DPI awareness; the icon
// holds 16, 32 and 48 pixels at 16 colours, 256 colours and true colour; the version names the maker.
TEST(Resources, ManifestIconAndVersion) {
    const std::string_view manifest = Resource(MAKEINTRESOURCEW(24) /* RT_MANIFEST */, MAKEINTRESOURCEW(1));
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string_view::npos);
    EXPECT_NE(manifest.find("PerMonitorV2"), std::string_view::npos);

    const std::string_view group = Resource(MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */, MAKEINTRESOURCEW(IDR_MAINFRAME));
    ASSERT_GE(group.size(), 6u);
    const auto word = [&](std::size_t at) {
        return static_cast<unsigned char>(group[at]) | static_cast<unsigned char>(group[at + 1]) << 8;
    };
    std::vector<std::pair<int, int>> images;  // (pixels, bits a pixel)
    for (int i = 0; i < word(4); ++i) {
        const std::size_t entry = 6 + 14 * i;  // width, height, colours, reserved, planes, bits, size, id
        images.emplace_back(static_cast<unsigned char>(group[entry]), word(entry + 6));
    }
    std::sort(images.begin(), images.end());
    EXPECT_EQ(images, (std::vector<std::pair<int, int>>{
                          {16, 4}, {16, 8}, {16, 32}, {32, 4}, {32, 8}, {32, 32}, {48, 4}, {48, 8}, {48, 32}}));

    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::vector<char> version(GetFileVersionInfoSizeW(self, nullptr));
    ASSERT_TRUE(GetFileVersionInfoW(self, 0, static_cast<DWORD>(version.size()), version.data()));
    wchar_t* company = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(version.data(), L"\\StringFileInfo\\041104B0\\CompanyName",
                               reinterpret_cast<void**>(&company), &length));
    EXPECT_EQ(std::wstring(company), L"朔舎");

    // One version: the project's, in the strings as it is written and in four numbers where Windows wants
    // them (the fixed part, the manifest's identity).
    const std::wstring project = WideFromUtf8(KUMIBAN_PROJECT_VERSION);
    for (const wchar_t* name : {L"FileVersion", L"ProductVersion"}) {
        wchar_t* value = nullptr;
        ASSERT_TRUE(VerQueryValueW(version.data(), (std::wstring(L"\\StringFileInfo\\041104B0\\") + name).c_str(),
                                   reinterpret_cast<void**>(&value), &length));
        EXPECT_EQ(std::wstring(value), project) << name;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    ASSERT_TRUE(VerQueryValueW(version.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    const std::wstring numbers =
        std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(fixed->dwFileVersionMS)) +
        L"." + std::to_wstring(HIWORD(fixed->dwFileVersionLS)) + L"." + std::to_wstring(LOWORD(fixed->dwFileVersionLS));
    std::wstring four = project;
    while (std::count(four.begin(), four.end(), L'.') < 3) four += L".0";
    EXPECT_EQ(numbers, four);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    const std::string identity = "name=\"Sakusha.Kumiban\" version=\"" + std::string(numbers.begin(), numbers.end());
    EXPECT_NE(manifest.find(identity + "\""), std::string_view::npos);
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(GetACP(), 932u) << "the tests run under a Japanese code page (LANG=ja_JP.UTF-8 under wine)";
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey.c_str());
        app_.SetRegistryKey("\x8D\xF1\x8E\xC9");
    }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey.c_str()); }

    RunningDialog Open() {
        return RunningDialog([this] {
            CKumibanDlg dialog(app_);
            return dialog.DoModal(nullptr);
        });
    }
    std::vector<RunCall> Calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    static std::optional<std::wstring> Setting(const std::wstring& name) {
        wchar_t data[1024];
        DWORD size = sizeof data;
        if (RegGetValueW(HKEY_CURRENT_USER, (kSettingsKey + L"\\File").c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr,
                         data, &size) != ERROR_SUCCESS)
            return std::nullopt;
        return std::wstring(data);
    }
    static std::optional<DWORD> Number(const std::wstring& section, const std::wstring& name) {
        DWORD value = 0, size = sizeof value;
        if (RegGetValueW(HKEY_CURRENT_USER, (kSettingsKey + L"\\" + section).c_str(), name.c_str(), RRF_RT_REG_DWORD,
                         nullptr, &value, &size) != ERROR_SUCCESS)
            return std::nullopt;
        return value;
    }
    static void Store(const std::wstring& name, const std::wstring& value) {
        RegSetKeyValueW(HKEY_CURRENT_USER, (kSettingsKey + L"\\File").c_str(), name.c_str(), REG_SZ, value.c_str(),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }

    std::mutex mutex_;
    std::vector<RunCall> calls_;
    // What the run does after it has been recorded; by default it ends at once with 3 games.
    RunBody body_;
    CKumibanApp app_{[this](std::string_view pattern, std::string_view output, kumiban::GameState& state,
                            const kumiban::RunOptions& options, kumiban::RunReport* report,
                            kumiban::RunControl* control) {
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(
                {std::string(pattern), std::string(output), state.header, options.lenient, options.language});
        }
        state.header.result = kumiban::GameResult::FirstWon;  // as a reader leaves it for the files after it
        const kumiban::RunOutcome outcome =
            body_ ? body_(report, control)
                  : kumiban::RunOutcome{kumiban::RunStatus::Converted, 3, "3件変換しました。", {}, {}};
        std::lock_guard lock(mutex_);
        calls_.back().cancelled = control->cancel;
        return outcome;
    }};
};

TEST_F(DialogTest, IsBuiltFromItsTemplate) {
    RunningDialog dialog = Open();
    const HWND dlg = dialog.hwnd();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(WindowText(dlg), L"Kumiban");
    const DWORD style = GetWindowLongW(dlg, GWL_STYLE);
    for (DWORD bit :
         {DWORD{WS_POPUP}, DWORD{WS_CAPTION}, DWORD{WS_SYSMENU}, DWORD{WS_MINIMIZEBOX}, DWORD{DS_MODALFRAME}})
        EXPECT_TRUE(style & bit) << bit;
    for (DWORD bit : {DWORD{WS_MAXIMIZEBOX}, DWORD{WS_THICKFRAME}}) EXPECT_FALSE(style & bit) << bit;
    EXPECT_TRUE(GetWindowLongW(dlg, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    for (int id : {IDD_KUMIBAN_DIALOG, IDD_ABOUTBOX}) {
        const TemplateFont font = FontOfTemplate(id);
        EXPECT_EQ(font.face, L"FixedSys");
        EXPECT_EQ(font.points, 14);
        EXPECT_EQ(font.charset, SHIFTJIS_CHARSET);
    }
    RECT client;
    GetClientRect(dlg, &client);
    EXPECT_TRUE(SameRect(client, Pixels(dlg, 0, 0, 277, 67)));

    struct Control {
        int id;
        const wchar_t* kind;
        const wchar_t* text;
        int x, y, w, h;
    };
    const Control controls[] = {
        {-1, L"Static", L"ＫＩ２　：", 7, 8, 40, 8},          {IDC_KI2, L"Edit", L"", 49, 7, 200, 12},
        {IDC_BROWSE_KI2, L"Button", L"...", 255, 7, 15, 12},  {-1, L"Static", L"組盤形式：", 7, 22, 41, 8},
        {IDC_OUTPUT, L"Edit", L"", 49, 21, 200, 12},          {IDC_BROWSE_OUTPUT, L"Button", L"...", 255, 21, 15, 12},
        {IDOK, L"Button", L"KI2--->組盤形式", 7, 44, 70, 16}, {IDCANCEL, L"Button", L"EXIT", 220, 44, 50, 16},
    };
    HWND child = GetWindow(dlg, GW_CHILD);
    for (const Control& c : controls) {
        SCOPED_TRACE(testing::Message() << "control " << c.id << " at " << c.x << "," << c.y);
        ASSERT_TRUE(child);
        EXPECT_EQ(GetDlgCtrlID(child), c.id);
        EXPECT_EQ(ClassOf(child), c.kind);
        EXPECT_EQ(WindowText(child), c.text);
        EXPECT_TRUE(SameRect(PlaceOf(child), Pixels(dlg, c.x, c.y, c.w, c.h)));
        const LONG s = GetWindowLongW(child, GWL_STYLE);
        if (c.id != -1) {
            EXPECT_TRUE(s & WS_TABSTOP);
        }
        if (std::wstring_view(c.kind) == L"Edit") {
            EXPECT_TRUE((s & WS_BORDER) || (GetWindowLongW(child, GWL_EXSTYLE) & WS_EX_CLIENTEDGE));
            EXPECT_TRUE(s & ES_AUTOHSCROLL);
            EXPECT_EQ(SendMessageW(child, EM_GETLIMITTEXT, 0, 0), 255);
        }
        if (std::wstring_view(c.kind) == L"Button") {
            EXPECT_EQ(s & BS_TYPEMASK, BS_PUSHBUTTON) << "no default button";
        }
        child = GetWindow(child, GW_HWNDNEXT);
    }
    EXPECT_FALSE(child);

    // The tab order is the template's.
    HWND at = dialog.Control(IDC_KI2);
    for (int id : {IDC_BROWSE_KI2, IDC_OUTPUT, IDC_BROWSE_OUTPUT, IDOK, IDCANCEL, IDC_KI2}) {
        at = GetNextDlgTabItem(dlg, at, FALSE);
        EXPECT_EQ(GetDlgCtrlID(at), id);
    }
    for (auto [which, metric] : {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}}) {
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(reinterpret_cast<HICON>(SendMessageW(dlg, WM_GETICON, which, 0)), &info));
        BITMAP bitmap{};
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, GetSystemMetrics(metric));
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
}

TEST_F(DialogTest, SystemMenuEndsWithTheAboutItemThatShowsTheAboutBox) {
    RunningDialog dialog = Open();
    const HMENU menu = GetSystemMenu(dialog.hwnd(), FALSE);
    const int count = GetMenuItemCount(menu);
    ASSERT_GE(count, 2);
    MENUITEMINFOW separator{};
    separator.cbSize = sizeof separator;
    separator.fMask = MIIM_FTYPE;
    GetMenuItemInfoW(menu, count - 2, TRUE, &separator);
    EXPECT_TRUE(separator.fType & MFT_SEPARATOR);
    EXPECT_EQ(GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUTBOX));
    wchar_t text[64] = {};
    GetMenuStringW(menu, count - 1, text, 64, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(text), L"バージョン情報 Kumiban(&A)...");

    PostMessageW(dialog.hwnd(), WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    const HWND about = dialog.Opened(L"バージョン情報 Kumiban");
    ASSERT_TRUE(about);
    RECT client;
    GetClientRect(about, &client);
    EXPECT_TRUE(SameRect(client, Pixels(about, 0, 0, 187, 35)));
    const HWND icon = GetWindow(about, GW_CHILD);
    EXPECT_TRUE(SendMessageW(icon, STM_GETICON, 0, 0));
    EXPECT_EQ(PlaceOf(icon).left, Pixels(about, 7, 7, 0, 0).left);
    const HWND label = GetWindow(icon, GW_HWNDNEXT);
    EXPECT_EQ(WindowText(label), L"Kumiban Version 1.0");
    EXPECT_TRUE(GetWindowLongW(label, GWL_STYLE) & SS_NOPREFIX);
    EXPECT_TRUE(SameRect(PlaceOf(label), Pixels(about, 34, 7, 84, 8)));
    const HWND ok = GetDlgItem(about, IDOK);
    EXPECT_EQ(WindowText(ok), L"OK");
    EXPECT_EQ(GetWindowLongW(ok, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_TRUE(SameRect(PlaceOf(ok), Pixels(about, 130, 7, 50, 16)));

    Answer(about, IDOK);
    EXPECT_TRUE(WaitUntilGone(about));
    EXPECT_TRUE(IsWindow(dialog.hwnd()));
}

TEST_F(DialogTest, ConvertStoresBothPathsRunsOnTheirShiftJisBytesAndStaysOpen) {
    const std::time_t before = std::time(nullptr);
    {
        RunningDialog dialog = Open();
        dialog.SetText(IDC_KI2, L"C:\\棋譜\\*.ki2");
        dialog.SetText(IDC_OUTPUT, L"C:\\棋譜\\表.mix");
        for (int press = 1; press <= 2; ++press) {
            dialog.Click(IDOK);
            const HWND box = dialog.Opened();
            ASSERT_TRUE(box);
            const auto seen = ReadMessageBox(box);
            EXPECT_EQ(seen.caption, ApplicationName());
            EXPECT_EQ(seen.text, L"3件変換しました。");
            EXPECT_TRUE(seen.ok);
            EXPECT_FALSE(seen.cancel);
            EXPECT_FALSE(seen.exclamation);
            Answer(box, IDOK);
            ASSERT_TRUE(WaitUntilGone(box));
            EXPECT_TRUE(IsWindow(dialog.hwnd()));
            ASSERT_EQ(Calls().size(), static_cast<std::size_t>(press));
        }
        EXPECT_EQ(dialog.Text(IDC_KI2), L"C:\\棋譜\\*.ki2");
    }
    const std::vector<RunCall> calls = Calls();
    EXPECT_EQ(calls[0].pattern, "C:\\\x8A\xFB\x95\x88\\*.ki2");
    EXPECT_EQ(calls[0].output, "C:\\\x8A\xFB\x95\x88\\\x95\x5C.mix");
    // Today in Japan is the date of a game that gives none; the state lives as long as the dialog.
    kumiban::GameHeader today[2];
    kumiban::SetDefaultDate(today[0], before);
    kumiban::SetDefaultDate(today[1], std::time(nullptr));
    EXPECT_TRUE(calls[0].header.day == today[0].day || calls[0].header.day == today[1].day);
    EXPECT_EQ(calls[0].header.result, kumiban::GameResult::None);
    EXPECT_EQ(calls[1].header.result, kumiban::GameResult::FirstWon);

    EXPECT_EQ(Setting(L"KI2"), L"C:\\棋譜\\*.ki2");
    EXPECT_EQ(Setting(L"組盤"), L"C:\\棋譜\\表.mix");
    RunningDialog next = Open();
    EXPECT_EQ(next.Text(IDC_KI2), L"C:\\棋譜\\*.ki2");
    EXPECT_EQ(next.Text(IDC_OUTPUT), L"C:\\棋譜\\表.mix");
}

TEST_F(DialogTest, EmptyFieldsAreStoredAndRunToo) {
    Store(L"KI2", L"old.ki2");
    Store(L"組盤", L"old.mix");
    RunningDialog dialog = Open();
    EXPECT_EQ(dialog.Text(IDC_KI2), L"old.ki2");
    dialog.SetText(IDC_KI2, L"");
    dialog.SetText(IDC_OUTPUT, L"");
    dialog.Click(IDOK);
    const HWND box = dialog.Opened();
    ASSERT_TRUE(box);
    Answer(box, IDOK);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].pattern, "");
    EXPECT_EQ(Setting(L"KI2"), L"");
    EXPECT_EQ(Setting(L"組盤"), L"");
}

TEST_F(DialogTest, EnterInAFieldConverts) {
    RunningDialog dialog = Open();
    for (int field : {IDC_KI2, IDC_OUTPUT}) {
        dialog.Type(field, VK_RETURN);
        const HWND box = dialog.Opened();
        ASSERT_TRUE(box);
        EXPECT_EQ(ReadMessageBox(box).text, L"3件変換しました。");
        Answer(box, IDOK);
        ASSERT_TRUE(WaitUntilGone(box));
    }
    EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(DialogTest, EscapeTheCloseCommandAndExitEndTheDialog) {
    const std::function<void(RunningDialog&)> ways[] = {
        [](RunningDialog& d) { d.Type(IDC_KI2, VK_ESCAPE); },
        [](RunningDialog& d) { PostMessageW(d.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); },
        [](RunningDialog& d) { d.Click(IDCANCEL); },
    };
    for (const auto& end : ways) {
        RunningDialog dialog = Open();
        end(dialog);
        EXPECT_EQ(dialog.Ended(), IDCANCEL);
    }
    EXPECT_TRUE(Calls().empty());
}

// The dialog a long run shows, found among the dialogs the main dialog owns by its bar.
HWND ProgressOf(const RunningDialog& dialog) {
    return WaitForWindow([&] {
        const HWND found = FindDialog(dialog.thread(), dialog.hwnd(), L"Kumiban");
        return found && GetDlgItem(found, IDC_PROGRESS_BAR) ? found : nullptr;
    });
}

// The message box that ends a run (captioned with the application's name), once it shows.
HWND MessageBoxOf(const RunningDialog& dialog) { return dialog.Opened(ApplicationName()); }

// A click as the mouse makes it: the button takes it from its own messages.
void MouseClick(HWND button) {
    PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
}

TEST_F(DialogTest, ALongRunShowsItsProgressAfterHalfASecondAndItsCancelStopsTheRun) {
    const std::function<void(HWND)> ways[] = {
        [](HWND progress) { Answer(progress, IDCANCEL); },
        [](HWND progress) { MouseClick(GetDlgItem(progress, IDCANCEL)); },
        [](HWND progress) {
            PostMessageW(GetDlgItem(progress, IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 1);
            PostMessageW(GetDlgItem(progress, IDCANCEL), WM_KEYUP, VK_ESCAPE, 1 | 0xC0000000);
        },
        [](HWND progress) { PostMessageW(progress, WM_SYSCOMMAND, SC_CLOSE, 0); },
    };
    body_ = HeldBack;
    int way = 0;
    for (const auto& stop : ways) {
        SCOPED_TRACE(testing::Message() << "way " << way++);
        calls_.clear();
        RunningDialog dialog = Open();
        const DWORD pressed = GetTickCount();
        dialog.Click(IDOK);
        const HWND progress = ProgressOf(dialog);
        ASSERT_TRUE(progress);
        EXPECT_GE(GetTickCount() - pressed, 400u) << "a run that ends sooner shows no progress";
        // Files done of files found, in the bar and in words; the main dialog waits behind it.
        const HWND bar = GetDlgItem(progress, IDC_PROGRESS_BAR);
        const HWND count = GetDlgItem(progress, IDC_PROGRESS_COUNT);
        EXPECT_TRUE(WaitForWindow([&] { return winapp_test::TextOf(count) == L"3 / 7" ? bar : nullptr; }));
        EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 7);
        EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 3);
        EXPECT_EQ(WindowText(GetDlgItem(progress, IDCANCEL)), L"中止");
        EXPECT_EQ(WindowText(GetDlgItem(progress, IDC_PROGRESS_TEXT)), L"KI2ファイルを変換しています。");
        EXPECT_FALSE(IsWindowEnabled(dialog.hwnd()));

        stop(progress);
        EXPECT_TRUE(WaitUntilGone(progress));
        const HWND box = MessageBoxOf(dialog);
        ASSERT_TRUE(box);
        EXPECT_EQ(ReadMessageBox(box).text, L"変換を中止しました。");
        Answer(box, IDOK);
        ASSERT_TRUE(WaitUntilGone(box));
        EXPECT_TRUE(IsWindow(dialog.hwnd()));
        EXPECT_TRUE(IsWindowEnabled(dialog.hwnd()));
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_TRUE(Calls()[0].cancelled);
    }
}

// EXIT (clicked with the mouse or as a command), Escape and the close command during a run: the run is
// asked to stop, and the dialog ends once it has, without its message. Also while the progress shows,
// when only the command reaches the main dialog (from the taskbar, or a program asking it to close).
TEST_F(DialogTest, EndingTheDialogDuringARunStopsTheRunFirst) {
    struct Way {
        const char* name;
        bool progressFirst;
        std::function<void(RunningDialog&)> end;
    };
    const Way ways[] = {
        {"EXIT clicked", false, [](RunningDialog& d) { MouseClick(d.Control(IDCANCEL)); }},
        {"EXIT", false, [](RunningDialog& d) { d.Click(IDCANCEL); }},
        {"Escape", false, [](RunningDialog& d) { d.Type(IDC_KI2, VK_ESCAPE); }},
        {"close", false, [](RunningDialog& d) { PostMessageW(d.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"EXIT behind the progress", true, [](RunningDialog& d) { d.Click(IDCANCEL); }},
        {"WM_CLOSE behind the progress", true, [](RunningDialog& d) { PostMessageW(d.hwnd(), WM_CLOSE, 0, 0); }},
    };
    body_ = HeldBack;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        calls_.clear();
        RunningDialog dialog = Open();
        dialog.Click(IDOK);
        ASSERT_TRUE(WaitForWindow([&] { return Calls().empty() ? nullptr : dialog.hwnd(); }));
        if (way.progressFirst) {
            ASSERT_TRUE(ProgressOf(dialog));
        }
        way.end(dialog);
        EXPECT_EQ(dialog.Ended(), IDCANCEL) << "the dialog ends, and shows no message box";
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_TRUE(Calls()[0].cancelled);
    }
}

TEST_F(DialogTest, ButtonsAndTheAboutItemWaitWhileARunIsOn) {
    body_ = HeldBack;
    RunningDialog dialog = Open();
    dialog.Click(IDOK);
    ASSERT_TRUE(WaitForWindow([&] { return Calls().empty() ? nullptr : dialog.hwnd(); }));
    for (int id : {IDOK, IDC_BROWSE_KI2, IDC_BROWSE_OUTPUT}) dialog.Click(id);
    dialog.Type(IDC_KI2, VK_RETURN);
    PostMessageW(dialog.hwnd(), WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    const HWND progress = ProgressOf(dialog);
    ASSERT_TRUE(progress);
    EXPECT_FALSE(FindDialog(dialog.thread(), dialog.hwnd(), L"バージョン情報 Kumiban"));
    Answer(progress, IDCANCEL);
    const HWND box = MessageBoxOf(dialog);
    ASSERT_TRUE(box);
    Answer(box, IDOK);
    ASSERT_TRUE(WaitUntilGone(box));
    EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(DialogTest, TheLenientItemIsInTheSystemMenuRememberedAndGivenToTheRun) {
    const auto item = [](HWND dialog) {
        const HMENU menu = GetSystemMenu(dialog, FALSE);
        const int count = GetMenuItemCount(menu);
        struct Seen {
            bool separatorBefore, separatorAfter, checked;
            std::wstring text;
        } seen{};
        const auto separator = [&](int at) { return (GetMenuState(menu, at, MF_BYPOSITION) & MF_SEPARATOR) != 0; };
        if (count < 4 || GetMenuItemID(menu, count - 3) != static_cast<UINT>(IDM_LENIENT)) return seen;
        seen.separatorBefore = separator(count - 4);
        seen.separatorAfter = separator(count - 2);
        seen.checked = GetMenuState(menu, IDM_LENIENT, MF_BYCOMMAND) & MF_CHECKED;
        wchar_t text[64] = {};
        GetMenuStringW(menu, IDM_LENIENT, text, 64, MF_BYCOMMAND);
        seen.text = text;
        return seen;
    };
    const auto runOnce = [&](RunningDialog& dialog) {
        dialog.Click(IDOK);
        const HWND box = MessageBoxOf(dialog);
        ASSERT_TRUE(box);
        Answer(box, IDOK);
        ASSERT_TRUE(WaitUntilGone(box));
    };
    {
        RunningDialog dialog = Open();
        const auto seen = item(dialog.hwnd());
        EXPECT_EQ(seen.text, L"ほかの書式の棋譜も読む(&L)");
        EXPECT_TRUE(seen.separatorBefore);
        EXPECT_TRUE(seen.separatorAfter);
        EXPECT_FALSE(seen.checked);
        runOnce(dialog);
        SendMessageW(dialog.hwnd(), WM_SYSCOMMAND, IDM_LENIENT, 0);
        EXPECT_TRUE(item(dialog.hwnd()).checked);
        EXPECT_EQ(Number(L"Options", L"Lenient"), 1u);
        runOnce(dialog);
    }
    {
        RunningDialog dialog = Open();
        EXPECT_TRUE(item(dialog.hwnd()).checked);
        runOnce(dialog);
        SendMessageW(dialog.hwnd(), WM_SYSCOMMAND, IDM_LENIENT, 0);
        EXPECT_FALSE(item(dialog.hwnd()).checked);
        EXPECT_EQ(Number(L"Options", L"Lenient"), 0u);
        runOnce(dialog);
    }
    const std::vector<RunCall> calls = Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ((std::vector<bool>{calls[0].lenient, calls[1].lenient, calls[2].lenient, calls[3].lenient}),
              (std::vector<bool>{false, true, true, false}));
}

// The message box that ends a run has a 詳細 button only when there is something behind it: the
// reason, or what the report noted of a run that wrote its files, in Japanese under code page 932 (the
// run is given the language for its reasons).
TEST_F(DialogTest, TheMessageBoxOffersDetailsWhenThereAreAny) {
    const auto noted = [](kumiban::RunReport* report) {
        kumiban::ReportNotes notes(*report, kumiban::ReportFiles::Noted);
        notes.StartFile("b.ki2").noGame = kumiban::NoGameReason::NoFirstLine;
        notes.EndFile();
        notes.StartFile("c.ki2");
        notes.NoteLost(kumiban::LostRule::Past256, 256, 1, 2);
        notes.EndGame({.moves = 256}, 1);
        notes.EndFile();
    };
    struct Case {
        const char* name;
        kumiban::RunOutcome outcome;
        bool notes;
        std::vector<std::wstring> lines;  // empty: no 詳細 button
    };
    const Case cases[] = {
        {"nothing noted", {kumiban::RunStatus::Converted, 1, "1件変換しました。", {}, {}}, false, {}},
        {"a reason",
         {kumiban::RunStatus::CannotCreate, 0, "C:\\x.mixが作成出来ません。", "C:\\x.mix",
          "ほかのプログラムが使用中です"},
         false,
         {L"C:\\x.mix: ほかのプログラムが使用中です"}},
        {"a cancelled run's notes", kCancelled, true, {}},
        {"notes",
         {kumiban::RunStatus::Converted, 1, "1件変換しました。", {}, {}},
         true,
         {L"2ファイル中1ファイルは棋譜になりませんでした。1局は保存できる256手で切りました。",
          L"b.ki2: 棋譜になりませんでした: 先手： の行がありません",
          L"c.ki2: 第1局: 保存できる256手で切りました。257手目からの2手は保存していません"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::wstring>& lines = c.lines;
        body_ = [&](kumiban::RunReport* report, kumiban::RunControl*) {
            if (c.notes) noted(report);
            return c.outcome;
        };
        RunningDialog dialog = Open();
        dialog.Click(IDOK);
        const HWND box = MessageBoxOf(dialog);
        ASSERT_TRUE(box);
        const auto seen = ReadMessageBox(box);
        EXPECT_EQ(seen.text, WideFromUtf8(c.outcome.message)) << "the message stays the run's own";
        EXPECT_TRUE(seen.ok);
        const HWND more = GetDlgItem(box, IDHELP);
        if (lines.empty()) {
            EXPECT_FALSE(more && IsWindowVisible(more));
            Answer(box, IDOK);
            continue;
        }
        ASSERT_TRUE(more && IsWindowVisible(more));
        EXPECT_EQ(WindowText(more), L"詳細(&D)...");
        Answer(box, IDHELP);
        const HWND details = WaitForWindow([&] { return FindDialog(dialog.thread(), box, L"詳細"); });
        ASSERT_TRUE(details);
        std::vector<std::wstring> shown;
        const std::wstring text = WindowText(GetDlgItem(details, IDC_DETAILS_TEXT));
        for (std::size_t at = 0;;) {
            const std::size_t end = text.find(L"\r\n", at);
            shown.push_back(text.substr(at, end - at));
            if (end == std::wstring::npos) break;
            at = end + 2;
        }
        std::erase(shown, L"");
        EXPECT_EQ(shown, lines);
        Answer(details, IDOK);
        ASSERT_TRUE(WaitUntilGone(details));
        EXPECT_TRUE(IsWindow(box)) << "the box stays until OK";
        Answer(box, IDOK);
        ASSERT_TRUE(WaitUntilGone(box));
    }
    for (const RunCall& call : Calls()) EXPECT_EQ(call.language, kumiban::Language::Japanese);
}

// What the user types or pastes is kept within 255 bytes of code page 932, the bytes the run takes; a
// text the program sets is left whole, for the exchange to warn of.
TEST_F(DialogTest, AFieldTakesFromTheUserNoMoreThan255Bytes) {
    const std::wstring kanji127(127, L'漢');  // 254 bytes
    struct Case {
        std::wstring before;
        int selectFrom, selectTo;  // -1: the caret at the end
        std::wstring typed;        // each character typed; "\x16" stands for a paste of pasted
        std::wstring pasted;
        std::wstring after;
    };
    const Case cases[] = {
        {std::wstring(254, L'a'), -1, -1, L"bc", L"", std::wstring(254, L'a') + L"b"},
        {kanji127, -1, -1, L"a", L"", kanji127 + L"a"},
        {kanji127, -1, -1, L"漢", L"", kanji127},
        {kanji127, 0, 0, L"漢", L"", kanji127},
        {std::wstring(250, L'a'), -1, -1, L"\x16", L"漢字かな", std::wstring(250, L'a') + L"漢字"},
        {std::wstring(250, L'a'), 0, 0, L"\x16", L"漢字かな", L"漢字" + std::wstring(250, L'a')},
        {std::wstring(255, L'a'), 0, 255, L"\x16", L"漢字かな", L"漢字かな"},
        {std::wstring(256, L'a'), -1, -1, L"b", L"", std::wstring(256, L'a')},
        {std::wstring(256, L'a'), 0, 2, L"b", L"", L"b" + std::wstring(254, L'a')},
    };
    RunningDialog dialog = Open();
    const HWND field = dialog.Control(IDC_KI2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before.size() << " characters, typed " << c.typed.size());
        dialog.SetText(IDC_KI2, c.before);
        const int end = static_cast<int>(c.before.size());
        SendMessageW(field, EM_SETSEL, c.selectFrom < 0 ? end : c.selectFrom, c.selectTo < 0 ? end : c.selectTo);
        for (wchar_t typed : c.typed) {
            if (typed != L'\x16') {
                SendMessageW(field, WM_CHAR, typed, 1);
                continue;
            }
            ASSERT_TRUE(OpenClipboard(nullptr));
            EmptyClipboard();
            const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (c.pasted.size() + 1) * sizeof(wchar_t));
            std::wmemcpy(static_cast<wchar_t*>(GlobalLock(memory)), c.pasted.c_str(), c.pasted.size() + 1);
            GlobalUnlock(memory);
            SetClipboardData(CF_UNICODETEXT, memory);
            CloseClipboard();
            SendMessageW(field, WM_PASTE, 0, 0);
        }
        EXPECT_EQ(dialog.Text(IDC_KI2), c.after);
    }
}

TEST_F(DialogTest, AFieldOverItsLimitWarnsAndNothingRunsOrIsStored) {
    const std::wstring kanji127(127, L'漢');  // 254 bytes in Shift-JIS
    struct Case {
        std::wstring ki2, output;
        int warned;  // the field that is over the limit, 0: none
    };
    const Case cases[] = {
        {std::wstring(255, L'a'), L"games.mix", 0},
        {std::wstring(256, L'a'), L"games.mix", IDC_KI2},
        {kanji127 + L"a", L"games.mix", 0},
        {kanji127 + L"漢", L"games.mix", IDC_KI2},
        {L"*.ki2", std::wstring(252, L'b') + L".mix", IDC_OUTPUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ki2.size() << " and " << c.output.size() << " characters");
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey.c_str());
        calls_.clear();
        RunningDialog dialog = Open();
        dialog.SetText(IDC_KI2, c.ki2);
        dialog.SetText(IDC_OUTPUT, c.output);
        dialog.Click(IDOK);
        const HWND box = dialog.Opened();
        ASSERT_TRUE(box);
        const auto seen = ReadMessageBox(box);
        Answer(box, IDOK);
        ASSERT_TRUE(WaitUntilGone(box));
        if (!c.warned) {
            EXPECT_EQ(seen.text, L"3件変換しました。");
            EXPECT_EQ(Calls().size(), 1u);
            continue;
        }
        EXPECT_EQ(seen.text, kLimitWarning);
        EXPECT_EQ(seen.caption, ApplicationName());
        EXPECT_TRUE(seen.exclamation);
        EXPECT_TRUE(Calls().empty());
        EXPECT_FALSE(Setting(L"KI2"));
        EXPECT_FALSE(Setting(L"組盤"));
        // The caret is in the field over the limit, its whole text selected, for it to be shortened.
        EXPECT_EQ(FocusOf(dialog.thread()), dialog.Control(c.warned));
        DWORD from = 1, to = 0;
        SendMessageW(dialog.Control(c.warned), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                     reinterpret_cast<LPARAM>(&to));
        EXPECT_EQ(from, 0u);
        EXPECT_EQ(to, WindowText(dialog.Control(c.warned)).size());
        // The browse button does nothing either until the text is shortened.
        dialog.Click(IDC_BROWSE_OUTPUT);
        const HWND again = dialog.Opened();
        ASSERT_TRUE(again);
        EXPECT_EQ(ReadMessageBox(again).text, kLimitWarning);
        Answer(again, IDOK);
        ASSERT_TRUE(WaitUntilGone(again));
    }
}

class FileDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        dir_ = std::filesystem::path(temp) / (L"kumiban-" + std::to_wstring(GetCurrentProcessId()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // A file dialog leaves the process in the folder it showed last, which could not go then.
        SetCurrentDirectoryW(dir_.parent_path().c_str());
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        DialogTest::TearDown();
    }
    std::wstring Make(const std::wstring& name) {
        const std::wstring path = (dir_ / name).wstring();
        CloseHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        return path;
    }
    // Types the name into the file dialog and confirms it.
    static void Choose(HWND fileDialog, const std::wstring& path) {
        const HWND box = FileNameBox(fileDialog);
        ASSERT_TRUE(box);
        SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
        Answer(fileDialog, IDOK);
    }
    std::filesystem::path dir_;
};

// The real batch run behind the convert button: games found by a Shift-JIS pattern are written to a
// list file with a Shift-JIS name, and the box shows the engine's message.
TEST_F(FileDialogTest, ConvertRunsTheEngineOnTheFieldsPaths) {
    const std::filesystem::path samples = std::filesystem::path(KUMIBAN_SAMPLES) / "ki2";
    std::filesystem::create_directory(dir_ / L"棋譜");
    for (const char* name : {"real01.ki2", "real02.ki2"})
        std::filesystem::copy_file(samples / name, dir_ / L"棋譜" / name);
    CKumibanApp app(kumiban::RunBatchConversionWith);
    app.SetRegistryKey("\x8D\xF1\x8E\xC9");
    RunningDialog dialog([&] {
        CKumibanDlg d(app);
        return d.DoModal(nullptr);
    });
    dialog.SetText(IDC_KI2, (dir_ / L"棋譜" / L"*.ki2").wstring());
    dialog.SetText(IDC_OUTPUT, (dir_ / L"組盤.mix").wstring());
    dialog.Click(IDOK);
    const HWND box = dialog.Opened();
    ASSERT_TRUE(box);
    EXPECT_EQ(ReadMessageBox(box).text, L"2件変換しました。");
    Answer(box, IDOK);
    ASSERT_TRUE(WaitUntilGone(box));
    EXPECT_EQ(std::filesystem::file_size(dir_ / L"組盤.mix"), 120u);
    EXPECT_EQ(std::filesystem::file_size(dir_ / L"組盤.mKF"), 1024u);

    // A path the engine refuses gives its message, naming the path as it was typed.
    dialog.SetText(IDC_OUTPUT, (dir_ / L"無い" / L"組盤.mix").wstring());
    dialog.Click(IDOK);
    const HWND refusal = dialog.Opened();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(ReadMessageBox(refusal).text, (dir_ / L"無い" / L"組盤.mix").wstring() + L"が作成出来ません。");
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::string bytes;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "(none)";
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got) bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD put = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    CloseHandle(file);
}

// The dialog with the engine behind its convert button, on the files of a temporary folder.
class EngineDialogTest : public FileDialogTest {
protected:
    RunningDialog OpenWithEngine() {
        return RunningDialog([this] {
            CKumibanDlg d(engine_);
            return d.DoModal(nullptr);
        });
    }
    // Presses the convert button and gives the message box that ends the run.
    static HWND Convert(RunningDialog& dialog, const std::filesystem::path& pattern,
                        const std::filesystem::path& output) {
        dialog.SetText(IDC_KI2, pattern.wstring());
        dialog.SetText(IDC_OUTPUT, output.wstring());
        dialog.Click(IDOK);
        return MessageBoxOf(dialog);
    }
    static std::filesystem::path Sample(const char* folder, const char* name) {
        return std::filesystem::path(KUMIBAN_SAMPLES) / folder / name;
    }

    CKumibanApp engine_{kumiban::RunBatchConversionWith};

    void SetUp() override {
        FileDialogTest::SetUp();
        engine_.SetRegistryKey("\x8D\xF1\x8E\xC9");
    }
};

// Thousands of files: the progress shows the run's own counts, and 中止 leaves the pair there was byte
// for byte, with no file of the run beside it.
TEST_F(EngineDialogTest, CancellingALongRunLeavesTheOutputsAsTheyWere) {
    constexpr int kFiles = 3000;
    const std::filesystem::path games = dir_ / L"棋譜";
    std::filesystem::create_directory(games);
    const std::filesystem::path sample = Sample("ki2", "real01.ki2");
    for (int i = 0; i < kFiles; ++i)
        ASSERT_TRUE(CopyFileW(sample.c_str(), (games / (L"g" + std::to_wstring(i) + L".ki2")).c_str(), FALSE));
    const std::filesystem::path out = dir_ / L"出力";
    std::filesystem::create_directory(out);
    WriteBytes(out / L"組盤.mix", "old list");
    WriteBytes(out / L"組盤.mKF", "old moves");

    RunningDialog dialog = OpenWithEngine();
    dialog.SetText(IDC_KI2, (games / L"*.ki2").wstring());
    dialog.SetText(IDC_OUTPUT, (out / L"組盤.mix").wstring());
    dialog.Click(IDOK);
    const HWND progress = ProgressOf(dialog);
    ASSERT_TRUE(progress);
    std::wstring count;
    ASSERT_TRUE(WaitForWindow([&] {
        count = winapp_test::TextOf(GetDlgItem(progress, IDC_PROGRESS_COUNT));
        return count.ends_with(L" / 3000") && count != L"0 / 3000" ? progress : nullptr;
    })) << "the count shows "
        << testing::PrintToString(count);
    Answer(progress, IDCANCEL);
    const HWND box = MessageBoxOf(dialog);
    ASSERT_TRUE(box);
    EXPECT_EQ(ReadMessageBox(box).text, L"変換を中止しました。");
    Answer(box, IDOK);
    ASSERT_TRUE(WaitUntilGone(box));

    EXPECT_EQ(ReadBytes(out / L"組盤.mix"), "old list");
    EXPECT_EQ(ReadBytes(out / L"組盤.mKF"), "old moves");
    std::vector<std::wstring> left;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        left.push_back(entry.path().filename().wstring());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::wstring>{L"組盤.mKF", L"組盤.mix"}));
}

// A UTF-8 record gives no game and a line in the details; with the system menu's item it converts, to
// the same bytes as its Shift-JIS form. The details window grows with its text and copies it.
TEST_F(EngineDialogTest, TheLenientItemReadsAUtf8RecordThatTheDetailsNamedBefore) {
    const std::filesystem::path games = dir_ / L"棋譜";
    std::filesystem::create_directory(games);
    std::filesystem::copy_file(Sample("ki2-utf8", "real01.ki2"), games / L"utf8.ki2");
    std::filesystem::create_directory(dir_ / L"sjis");
    std::filesystem::copy_file(Sample("ki2", "real01.ki2"), dir_ / L"sjis" / L"real01.ki2");

    RunningDialog dialog = OpenWithEngine();
    HWND box = Convert(dialog, dir_ / L"sjis" / L"*.ki2", dir_ / L"sjis.mix");
    ASSERT_TRUE(box);
    Answer(box, IDOK);
    ASSERT_TRUE(WaitUntilGone(box));

    box = Convert(dialog, games / L"*.ki2", dir_ / L"strict.mix");
    ASSERT_TRUE(box);
    EXPECT_EQ(ReadMessageBox(box).text, L"0件変換しました。");
    Answer(box, IDHELP);
    const HWND details = WaitForWindow([&] { return FindDialog(dialog.thread(), box, L"詳細"); });
    ASSERT_TRUE(details);
    const HWND text = GetDlgItem(details, IDC_DETAILS_TEXT);
    const std::wstring lines = WindowText(text);
    EXPECT_NE(lines.find(L"\r\nutf8.ki2: 棋譜になりませんでした: "), std::wstring::npos)
        << testing::PrintToString(lines);

    RECT before, after, window;
    GetWindowRect(text, &before);
    GetWindowRect(details, &window);
    SetWindowPos(details, nullptr, 0, 0, window.right - window.left + 100, window.bottom - window.top + 60,
                 SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(text, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left + 100);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 60);
    RECT ok, frame;
    GetWindowRect(GetDlgItem(details, IDOK), &ok);
    GetWindowRect(details, &frame);
    EXPECT_LT(ok.bottom, frame.bottom);
    EXPECT_GT(ok.top, after.bottom) << "the buttons stay below the text";

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    Answer(details, IDC_DETAILS_COPY);
    ASSERT_TRUE(WaitForWindow([&] { return IsClipboardFormatAvailable(CF_UNICODETEXT) ? details : nullptr; }));
    ASSERT_TRUE(OpenClipboard(nullptr));
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const std::wstring copied = data ? static_cast<const wchar_t*>(GlobalLock(data)) : L"";
    if (data) GlobalUnlock(data);
    CloseClipboard();
    EXPECT_EQ(copied, lines);
    Answer(details, IDOK);
    ASSERT_TRUE(WaitUntilGone(details));
    Answer(box, IDOK);
    ASSERT_TRUE(WaitUntilGone(box));

    SendMessageW(dialog.hwnd(), WM_SYSCOMMAND, IDM_LENIENT, 0);
    box = Convert(dialog, games / L"*.ki2", dir_ / L"lenient.mix");
    ASSERT_TRUE(box);
    EXPECT_EQ(ReadMessageBox(box).text, L"1件変換しました。");
    Answer(box, IDOK);
    ASSERT_TRUE(WaitUntilGone(box));
    EXPECT_EQ(ReadBytes(dir_ / L"lenient.mix"), ReadBytes(dir_ / L"sjis.mix"));
    EXPECT_EQ(ReadBytes(dir_ / L"lenient.mKF"), ReadBytes(dir_ / L"sjis.mKF"));
}

TEST_F(FileDialogTest, BrowseKi2TakesAnExistingFileAndStoresItAlone) {
    const std::wstring game = Make(L"棋譜.ki2");
    RunningDialog dialog = Open();
    dialog.SetText(IDC_KI2, L"before.ki2");

    dialog.Click(IDC_BROWSE_KI2);
    HWND chooser = dialog.Opened(L"SET KI2 FILE NAME");
    ASSERT_TRUE(chooser);
    EXPECT_EQ(ComboItems(GetDlgItem(chooser, 0x470 /* cmb1 */)),
              (std::vector<std::wstring>{L"KI2 FILES (*.ki2)", L"TEXT FILES (*.txt)", L"All FILES (*.*)"}));
    Answer(chooser, IDCANCEL);
    ASSERT_TRUE(WaitUntilGone(chooser));
    EXPECT_EQ(dialog.Text(IDC_KI2), L"before.ki2");
    EXPECT_FALSE(Setting(L"KI2"));

    dialog.Click(IDC_BROWSE_KI2);
    chooser = dialog.Opened(L"SET KI2 FILE NAME");
    ASSERT_TRUE(chooser);
    // A file that does not exist is refused with a word, and the dialog stays.
    Choose(chooser, (dir_ / L"none.ki2").wstring());
    const HWND refusal = WaitForWindow([&] { return FindDialog(dialog.thread(), chooser); });
    ASSERT_TRUE(refusal);
    Answer(refusal, IDOK);
    ASSERT_TRUE(WaitUntilGone(refusal));
    Choose(chooser, game);
    ASSERT_TRUE(WaitUntilGone(chooser));
    EXPECT_EQ(dialog.Text(IDC_KI2), game);
    EXPECT_EQ(Setting(L"KI2"), game);
    EXPECT_FALSE(Setting(L"組盤"));
}

TEST_F(FileDialogTest, BrowseOutputAsksBeforeReplacingAFileAndStoresItAlone) {
    const std::wstring existing = Make(L"組盤.mix");
    RunningDialog dialog = Open();

    dialog.Click(IDC_BROWSE_OUTPUT);
    const HWND chooser = dialog.Opened(L"SET 組盤 FILE NAME");
    ASSERT_TRUE(chooser);
    EXPECT_EQ(ComboItems(GetDlgItem(chooser, 0x470 /* cmb1 */)),
              (std::vector<std::wstring>{L"組盤 FILES (*.mix)", L"All FILES (*.*)"}));
    Choose(chooser, existing);
    const HWND question = WaitForWindow([&] { return FindDialog(dialog.thread(), chooser); });
    ASSERT_TRUE(question);
    EXPECT_TRUE(GetDlgItem(question, IDYES));
    Answer(question, IDYES);
    ASSERT_TRUE(WaitUntilGone(chooser));
    EXPECT_EQ(dialog.Text(IDC_OUTPUT), existing);
    EXPECT_EQ(Setting(L"組盤"), existing);
    EXPECT_FALSE(Setting(L"KI2"));
}

}  // namespace
