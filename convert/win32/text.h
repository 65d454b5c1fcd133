#pragma once
// Text between the system's UTF-16 and the bytes the rest of the program holds, in one place: paths
// given by the user are the ANSI code page's bytes, names the listing gives are UTF-8 (a lone surrogate
// of a UTF-16 name kept as its three bytes, so that the name can be given back exactly), messages are
// UTF-8.
#include <string>
#include <string_view>

namespace kumiban::win32 {

std::wstring WideFromAnsi(std::string_view ansi);
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);
// As the ANSI code page writes it; a character it lacks as \\xHH of its UTF-8 bytes.
std::string AnsiOrEscaped(std::wstring_view wide);

}  // namespace kumiban::win32
