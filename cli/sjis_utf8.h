#pragma once
// Shift-JIS (CP932) text shown as UTF-8.
#include <string>
#include <string_view>

namespace kumiban {

// Every byte that does not start a valid CP932 character becomes one U+FFFD; decoding goes on after it.
std::string SjisToUtf8(std::string_view sjis);

}  // namespace kumiban
