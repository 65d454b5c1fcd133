#pragma once
// The common dialogs that choose a file to open or a file to save.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

struct FileDialogRequest {
    bool open;  // else save
    std::wstring_view title;
    std::wstring_view filter;  // "description|pattern|...||"
    DWORD flags;               // OFN_...
    std::wstring_view defaultExtension;
    std::string initial;  // ANSI code page bytes
};

// The chosen file's full path as the ANSI code page's bytes; nothing when the user cancels.
std::optional<std::string> ChooseFile(HWND owner, const FileDialogRequest& request);
