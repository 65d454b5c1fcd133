#pragma once
// The per-user settings of one application: string values in the registry under
// HKEY_CURRENT_USER\Software\<company>\<application>\<section>, and numbers there. Every name and text
// is the ANSI code page's bytes, as the program holds them; the registry stores what that code page makes
// of them.
#include <windows.h>

#include <string>
#include <string_view>

// The names of the profile functions below are those of Windows' functions for .ini files, which are
// macros; this program uses none of them.
#undef GetProfileString
#undef WriteProfileString
#undef GetProfileInt

class Profile {
public:
    Profile(std::string company, std::string application)
        : company_(std::move(company)), application_(std::move(application)) {}

    // The value, or fallback when it is missing or not a string.
    std::string GetProfileString(std::string_view section, std::string_view entry,
                                 std::string_view fallback = {}) const;
    // Creates the keys it needs; false when the registry refuses.
    bool WriteProfileString(std::string_view section, std::string_view entry, std::string_view value) const;
    // A number is a DWORD value; fallback when it is missing or of another type.
    int GetProfileInt(std::string_view section, std::string_view entry, int fallback) const;
    bool WriteProfileInt(std::string_view section, std::string_view entry, int value) const;

    // "Software\<company>\<application>\<section>" as the registry sees it.
    std::wstring KeyPath(std::string_view section) const;

private:
    bool SetValue(std::string_view section, std::string_view entry, DWORD type, const void* data, DWORD size) const;

    std::string company_, application_;
};
