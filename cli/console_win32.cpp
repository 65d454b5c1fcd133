#include <windows.h>

#include <atomic>
#include <string>

#include "cli/console.h"
#include "convert/platform.h"
#include "convert/win32/text.h"

// The arguments reach main as the ANSI code page's bytes, each as it was given: a pattern is never
// expanded by the C runtime.
extern "C" {
int _dowildcard = 0;
}

namespace kumiban::cli {
namespace {

DWORD gOutError = 0;  // the first failure of a write to standard output

bool Write(DWORD stream, std::string_view utf8) {
    const HANDLE handle = GetStdHandle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return SetLastError(ERROR_INVALID_HANDLE), false;
    const std::wstring wide = win32::WideFromUtf8(utf8);
    DWORD mode, done = 0;
    if (GetConsoleMode(handle, &mode)) {
        for (std::size_t at = 0; at < wide.size(); at += done)
            if (!WriteConsoleW(handle, wide.data() + at, static_cast<DWORD>(wide.size() - at), &done, nullptr) || !done)
                return false;
        return true;
    }
    // A character the code page lacks is written as \xHH of its UTF-8 bytes, as paths that are no text are.
    const std::string ansi = win32::AnsiOrEscaped(wide);
    for (std::size_t at = 0; at < ansi.size(); at += done)
        if (!WriteFile(handle, ansi.data() + at, static_cast<DWORD>(ansi.size() - at), &done, nullptr) || !done)
            return false;
    return true;
}

}  // namespace

void WriteOut(std::string_view utf8) {
    if (!Write(STD_OUTPUT_HANDLE, utf8) && !gOutError) gOutError = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
}

void WriteErr(std::string_view utf8) { Write(STD_ERROR_HANDLE, utf8); }

std::string ArgumentAsUtf8(std::string_view argument) {
    const int size = static_cast<int>(argument.size());
    std::wstring wide(MultiByteToWideChar(CP_ACP, 0, argument.data(), size, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_ACP, 0, argument.data(), size, wide.data(), static_cast<int>(wide.size()));
    std::string utf8(
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr),
        '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                        static_cast<int>(utf8.size()), nullptr, nullptr);
    return utf8;
}

bool FinishOutput(std::string& reason) {
    if (!gOutError) return true;
    reason = DescribeError({static_cast<int>(gOutError)});
    return false;
}

void TakeFileSizeLimitsAsErrors() {}  // Windows ends no program for the size of a file

bool IsStream(std::string_view path) {
    const HANDLE file = CreateFileW(win32::WideFromAnsi(path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(file);
    CloseHandle(file);
    return type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR;
}

struct ReportSpool::Native {
    HANDLE file = INVALID_HANDLE_VALUE;  // made at the first line, gone when it is closed
};

ReportSpool::ReportSpool() : native_(std::make_unique<Native>()) {}

ReportSpool::~ReportSpool() {
    if (native_->file != INVALID_HANDLE_VALUE) CloseHandle(native_->file);
}

namespace {

SystemError WriteBytes(HANDLE to, const char* bytes, std::size_t size) {
    for (DWORD done = 0; size > 0; bytes += done, size -= done)
        if (!WriteFile(to, bytes, static_cast<DWORD>(size), &done, nullptr) || done == 0)
            return {static_cast<int>(GetLastError() ? GetLastError() : ERROR_WRITE_FAULT)};
    return {};
}

HANDLE MakeSpool() {
    wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH || !GetTempFileNameW(folder, L"kmb", 0, name)) return INVALID_HANDLE_VALUE;
    const HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        DeleteFileW(name);
        SetLastError(error);
    }
    return file;
}

}  // namespace

SystemError ReportSpool::Add(std::string_view text) {
    HANDLE& file = native_->file;
    if (file == INVALID_HANDLE_VALUE && (file = MakeSpool()) == INVALID_HANDLE_VALUE)
        return {static_cast<int>(GetLastError())};
    return WriteBytes(file, text.data(), text.size());
}

SystemError ReportSpool::WriteTo(const std::string& path) {
    HANDLE to = GetStdHandle(STD_OUTPUT_HANDLE), opened = INVALID_HANDLE_VALUE;
    if (path != "-") {
        opened = CreateFileW(win32::WideFromAnsi(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (opened == INVALID_HANDLE_VALUE) return {static_cast<int>(GetLastError())};
        to = opened;
    }
    if (to == nullptr || to == INVALID_HANDLE_VALUE) return {ERROR_INVALID_HANDLE};
    DWORD mode;
    const bool console = GetConsoleMode(to, &mode);
    SystemError error;
    const HANDLE from = native_->file;
    LARGE_INTEGER start{};
    if (from != INVALID_HANDLE_VALUE && !SetFilePointerEx(from, start, nullptr, FILE_BEGIN))
        error = {static_cast<int>(GetLastError())};
    std::string bytes(1 << 16, '\0'), kept;  // kept: a line begun, for a console, which takes whole characters
    for (DWORD n = 0; !error && from != INVALID_HANDLE_VALUE;) {
        if (!ReadFile(from, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr)) {
            error = {static_cast<int>(GetLastError())};
            break;
        }
        if (n == 0) break;
        if (!console) {
            error = WriteBytes(to, bytes.data(), n);
            continue;
        }
        kept.append(bytes.data(), n);
        const std::size_t end = kept.rfind('\n') + 1;
        const std::wstring wide = win32::WideFromUtf8(std::string_view(kept).substr(0, end));
        for (DWORD done = 0, at = 0; at < wide.size() && !error; at += done)
            if (!WriteConsoleW(to, wide.data() + at, static_cast<DWORD>(wide.size() - at), &done, nullptr) || !done)
                error = {static_cast<int>(GetLastError() ? GetLastError() : ERROR_WRITE_FAULT)};
        kept.erase(0, end);
    }
    if (opened != INVALID_HANDLE_VALUE) CloseHandle(opened);
    return error;
}

namespace {

// Ctrl-C and Ctrl-Break ask the run to stop, as SIGINT does; closing the console, logging off and
// shutting down as SIGTERM does. The system ends the process when the handler returns from those,
// so the handler waits until the run has taken its temporary files away.
std::atomic<RunControl*> gControl{nullptr};
std::atomic<int> gSignal{0};
HANDLE gRunEnded = nullptr;  // kept open: a handler may still be waiting on it as the program ends

BOOL WINAPI OnControl(DWORD event) {
    RunControl* control = gControl.load();
    if (!control) return FALSE;
    const bool ending = event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
    gSignal = ending ? 15 : 2;
    control->cancel.store(true);
    if (ending) WaitForSingleObject(gRunEnded, 4000);
    return TRUE;
}

}  // namespace

StopOnInterrupt::StopOnInterrupt(RunControl& control) {
    gRunEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    gControl = &control;
    SetConsoleCtrlHandler(OnControl, TRUE);
}

StopOnInterrupt::~StopOnInterrupt() {
    gControl = nullptr;
    SetEvent(gRunEnded);
    SetConsoleCtrlHandler(OnControl, FALSE);
}

int StopOnInterrupt::Interrupted() { return gSignal ? 128 + gSignal : 0; }

}  // namespace kumiban::cli
