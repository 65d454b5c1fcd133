#include "winapp/kumiban_dlg.h"

#include <commdlg.h>

#include <ctime>

#include "winapp/about_dlg.h"
#include "winapp/ansi_text.h"
#include "winapp/file_dialog.h"
#include "winapp/kumiban_app.h"
#include "winapp/outcome_box.h"
#include "winapp/progress_dlg.h"
#include "winapp/resource.h"

namespace {

constexpr int kMaxChars = 255;
// The entries' names are Shift-JIS, as every text the program holds.
constexpr std::string_view kKi2Entry = "KI2";
constexpr std::string_view kOutputEntry = "\x91\x67\x94\xD5";  // 組盤
constexpr std::string_view kOptionsSection = "Options";
constexpr std::string_view kLenientEntry = "Lenient";

constexpr UINT WM_RUN_ENDED = WM_APP + 1;
constexpr UINT_PTR kProgressTimer = 1;
constexpr UINT kProgressDelayMs = 500;  // a shorter run shows no progress dialog

// What the message box shows behind its 詳細 button: the reason, then, for a run that wrote its files,
// what the run report noted (a summary line and its lines), in the run's language; CR LF between lines.
std::wstring RunDetails(const kumiban::RunOutcome& outcome, const kumiban::RunReport& report,
                        const kumiban::RunOptions& options) {
    std::string text = outcome.reason.empty() ? std::string() : outcome.path + ": " + outcome.reason;
    if (const std::string summary = kumiban::ReportSummary(report, options.language);
        outcome.converted() && !summary.empty())
        text += (text.empty() ? "" : "\n\n") + summary + "\n" + kumiban::ReportDetails(report, options.language);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    std::wstring lines;
    for (wchar_t c : WideFromUtf8(text)) {
        if (c == L'\n') lines += L'\r';
        lines += c;
    }
    return lines;
}

HICON LoadApplicationIcon(int metricX, int metricY) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                         GetSystemMetrics(metricX), GetSystemMetrics(metricY), 0));
}

}  // namespace

CKumibanDlg::CKumibanDlg(CKumibanApp& app)
    : ModalDialog(IDD_KUMIBAN_DIALOG),
      app_(app),
      icon_(LoadApplicationIcon(SM_CXICON, SM_CYICON)),
      smallIcon_(LoadApplicationIcon(SM_CXSMICON, SM_CYSMICON)) {
    ki2Path_ = app_.GetProfileString(section_, kKi2Entry);
    outputPath_ = app_.GetProfileString(section_, kOutputEntry);
    lenient_ = app_.GetProfileInt(kOptionsSection, kLenientEntry, 0) != 0;
    runOptions_.language = kumiban::LanguageOfCodePage(GetACP());
    kumiban::SetDefaultDate(state_.header, std::time(nullptr));
}

CKumibanDlg::~CKumibanDlg() {
    DestroyIcon(icon_);
    DestroyIcon(smallIcon_);
}

BOOL CKumibanDlg::OnInitDialog() {
    ModalDialog::OnInitDialog();
    if (const HMENU menu = GetSystemMenu(hwnd(), FALSE)) {
        const std::wstring lenient = LoadResourceString(IDS_LENIENT), about = LoadResourceString(IDS_ABOUTBOX);
        if (!lenient.empty()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            AppendMenuW(menu, MF_STRING | (lenient_ ? MF_CHECKED : MF_UNCHECKED), IDM_LENIENT, lenient.c_str());
        }
        if (!about.empty()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            AppendMenuW(menu, MF_STRING, IDM_ABOUTBOX, about.c_str());
        }
    }
    SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    return TRUE;
}

void CKumibanDlg::DoDataExchange(DataExchange& exchange) {
    exchange.Text(IDC_KI2, ki2Path_);
    exchange.MaxChars(ki2Path_, kMaxChars);
    exchange.Text(IDC_OUTPUT, outputPath_);
    exchange.MaxChars(outputPath_, kMaxChars);
}

INT_PTR CKumibanDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    switch (message) {
        case WM_SYSCOMMAND: OnSysCommand(static_cast<UINT>(wParam), lParam, handled); return TRUE;
        case WM_PAINT: handled = OnPaint(); return TRUE;
        case WM_QUERYDRAGICON: handled = true; return reinterpret_cast<INT_PTR>(OnQueryDragIcon());
        case WM_TIMER:
            if (wParam != kProgressTimer) break;
            handled = true;
            OnShowProgress();
            return TRUE;
        case WM_RUN_ENDED:
            handled = true;
            OnRunEnded();
            return TRUE;
        case WM_COMMAND:
            if (HIWORD(wParam) != BN_CLICKED) break;
            handled = true;
            switch (LOWORD(wParam)) {
                case IDC_BROWSE_KI2: OnBrowseKi2(); return TRUE;
                case IDC_BROWSE_OUTPUT: OnBrowseOutput(); return TRUE;
                case IDOK: OnConvert(); return TRUE;
            }
            handled = false;
            break;
    }
    return ModalDialog::OnMessage(message, wParam, lParam, handled);
}

void CKumibanDlg::OnSysCommand(UINT id, LPARAM, bool& handled) {
    switch (id & 0xFFF0) {
        case IDM_ABOUTBOX: {
            handled = true;
            if (running_) return;
            CAboutDlg about;
            about.DoModal(hwnd());
            return;
        }
        case IDM_LENIENT:
            handled = true;
            OnLenient();
            return;
    }
}

// Taken by the next run; remembered at once.
void CKumibanDlg::OnLenient() {
    lenient_ = !lenient_;
    CheckMenuItem(GetSystemMenu(hwnd(), FALSE), IDM_LENIENT, MF_BYCOMMAND | (lenient_ ? MF_CHECKED : MF_UNCHECKED));
    app_.WriteProfileInt(kOptionsSection, kLenientEntry, lenient_ ? 1 : 0);
}

// Minimized, the dialog shows its icon in the middle of its client area.
bool CKumibanDlg::OnPaint() {
    if (!IsIconic(hwnd())) return false;
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(hwnd(), &paint);
    SendMessageW(hwnd(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(hwnd(), &client);
    const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, icon_);
    EndPaint(hwnd(), &paint);
    return true;
}

void CKumibanDlg::OnBrowseKi2() {
    if (running_ || !UpdateData(true)) return;
    const auto chosen = ChooseFile(
        hwnd(), {true, L"SET KI2 FILE NAME", L"KI2 FILES (*.ki2)|*.ki2|TEXT FILES (*.txt)|*.txt|All FILES (*.*)|*.*||",
                 OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, L"", ki2Path_});
    if (!chosen) return;
    ki2Path_ = *chosen;
    app_.WriteProfileString(section_, kKi2Entry, ki2Path_);
    UpdateData(false);
}

void CKumibanDlg::OnBrowseOutput() {
    if (running_ || !UpdateData(true)) return;
    const auto chosen =
        ChooseFile(hwnd(), {false, L"SET 組盤 FILE NAME", L"組盤 FILES (*.mix)|*.mix|All FILES (*.*)|*.*||",
                            OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, L"", outputPath_});
    if (!chosen) return;
    outputPath_ = *chosen;
    app_.WriteProfileString(section_, kOutputEntry, outputPath_);
    UpdateData(false);
}

void CKumibanDlg::OnConvert() {
    if (running_ || !UpdateData(true)) return;
    app_.WriteProfileString(section_, kKi2Entry, ki2Path_);
    app_.WriteProfileString(section_, kOutputEntry, outputPath_);
    running_ = true;
    runEnded_ = false;
    SetTimer(hwnd(), kProgressTimer, kProgressDelayMs, nullptr);
    runOptions_.lenient = lenient_;
    conversion_.Start(app_.BatchRun(), ki2Path_, outputPath_, runOptions_, hwnd(), WM_RUN_ENDED);
}

// The progress dialog is modal: while it shows, its own message loop takes the run's end, which closes it.
void CKumibanDlg::OnShowProgress() {
    KillTimer(hwnd(), kProgressTimer);
    if (!running_ || runEnded_ || closing_ || conversion_.Cancelled()) return;
    CProgressDlg progress(conversion_);
    progress_ = &progress;
    progress.DoModal(hwnd());
    progress_ = nullptr;
    if (runEnded_) FinishRun();
}

void CKumibanDlg::OnRunEnded() {
    if (!running_) return;
    runEnded_ = true;
    if (progress_) progress_->Close();  // FinishRun follows once the progress dialog has gone
    else FinishRun();
}

void CKumibanDlg::FinishRun() {
    KillTimer(hwnd(), kProgressTimer);
    kumiban::RunReport report;
    const kumiban::RunOutcome outcome = conversion_.TakeOutcome(&report);
    running_ = false;
    runEnded_ = false;
    if (closing_) {
        EndDialog(IDCANCEL);  // its message is not shown
        return;
    }
    ShowOutcome(outcome, report);
}

void CKumibanDlg::ShowOutcome(const kumiban::RunOutcome& outcome, const kumiban::RunReport& report) {
    ShowRunMessage(hwnd(), WideFromUtf8(outcome.message), RunDetails(outcome, report, runOptions_));
}

void CKumibanDlg::OnCancel() {
    if (!running_) {
        EndDialog(IDCANCEL);
        return;
    }
    closing_ = true;
    conversion_.Cancel();
    ShowWindow(hwnd(), SW_HIDE);
    if (progress_) progress_->Close();
}
