#include "convert/win32/text.h"

#include <windows.h>

namespace kumiban::win32 {
namespace {

void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The code point that starts wide at i, and how many units it takes (a lone surrogate is one).
char32_t CodePointAt(std::wstring_view wide, std::size_t i, std::size_t& units) {
    const char32_t c = static_cast<char16_t>(wide[i]);
    units = 1;
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size()) {
        const char32_t low = static_cast<char16_t>(wide[i + 1]);
        if (low >= 0xDC00 && low < 0xE000) return units = 2, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    }
    return c;
}

}  // namespace

std::wstring WideFromAnsi(std::string_view ansi) {
    std::wstring w(MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), w.data(), static_cast<int>(w.size()));
    return w;
}

std::string Utf8FromWide(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size() * 3);
    for (std::size_t i = 0, n; i < wide.size(); i += n) AppendUtf8(CodePointAt(wide, i, n), out);
    return out;
}

std::wstring WideFromUtf8(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
        i += n;
        if (c < 0x10000) {
            out += static_cast<wchar_t>(c);
        } else {
            out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string AnsiOrEscaped(std::wstring_view wide) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0, n; i < wide.size(); i += n) {
        const char32_t c = CodePointAt(wide, i, n);
        char bytes[8];
        BOOL lost = FALSE;
        const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data() + i, static_cast<int>(n), bytes,
                                             sizeof bytes, nullptr, &lost);
        if (size > 0 && !lost) {
            out.append(bytes, static_cast<std::size_t>(size));
            continue;
        }
        std::string utf8;
        AppendUtf8(c, utf8);
        for (unsigned char b : utf8) out.append("\\x").append(1, kHex[b >> 4]).append(1, kHex[b & 15]);
    }
    return out;
}

}  // namespace kumiban::win32
