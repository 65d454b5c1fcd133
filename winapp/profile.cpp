#include "winapp/profile.h"

#include <windows.h>

#include <vector>

#include "winapp/ansi_text.h"

std::wstring Profile::KeyPath(std::string_view section) const {
    return L"Software\\" + WideFromAnsi(company_) + L'\\' + WideFromAnsi(application_) + L'\\' + WideFromAnsi(section);
}

std::string Profile::GetProfileString(std::string_view section, std::string_view entry,
                                      std::string_view fallback) const {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath(section).c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::string(fallback);
    const std::wstring name = WideFromAnsi(entry);
    DWORD type = 0, size = 0;
    std::vector<wchar_t> data;
    LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
    // The value may grow between the two calls; ask again until it fits.
    while (status == ERROR_SUCCESS && type == REG_SZ) {
        data.assign(size / sizeof(wchar_t) + 1, L'\0');
        DWORD have = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        status = RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &have);
        if (status != ERROR_MORE_DATA) break;
        size = have;
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return std::string(fallback);
    return AnsiFromWide(data.data());  // the stored text ends at its first NUL
}

int Profile::GetProfileInt(std::string_view section, std::string_view entry, int fallback) const {
    DWORD value = 0, size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, KeyPath(section).c_str(), WideFromAnsi(entry).c_str(), RRF_RT_REG_DWORD,
                     nullptr, &value, &size) != ERROR_SUCCESS)
        return fallback;
    return static_cast<int>(value);
}

// Creates the keys it needs.
bool Profile::SetValue(std::string_view section, std::string_view entry, DWORD type, const void* data,
                       DWORD size) const {
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath(section).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const LSTATUS status =
        RegSetValueExW(key, WideFromAnsi(entry).c_str(), 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

bool Profile::WriteProfileString(std::string_view section, std::string_view entry, std::string_view value) const {
    const std::wstring text = WideFromAnsi(value);
    return SetValue(section, entry, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

bool Profile::WriteProfileInt(std::string_view section, std::string_view entry, int value) const {
    const DWORD data = static_cast<DWORD>(value);
    return SetValue(section, entry, REG_DWORD, &data, sizeof data);
}
