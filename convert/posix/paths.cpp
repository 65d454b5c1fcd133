// Paths on POSIX are the file system's bytes: the folder part ends at the last '/', names are matched
// by the rules of name_rules.h and put in its order, and a backslash, which is no separator, is shown
// as \\ so that it cannot be taken for an escape.
#include "convert/name_rules.h"
#include "convert/path_rules.h"
#include "convert/platform.h"
#include "convert/utf8.h"

namespace kumiban {

std::string GetDirectoryPrefix(std::string_view pattern) { return posix_paths::GetDirectoryPrefix(pattern); }

bool UnfitOutputName(std::string_view path) { return posix_paths::SeparatorInLastTwoBytes(path); }

std::string FullOutputPath(std::string_view path) { return std::string(path); }

NameList::Order ListingOrder() { return NameList::Order::Listing; }

std::string DisplayPath(std::string_view path) {
    std::string doubled;
    doubled.reserve(path.size());
    for (char c : path) {
        doubled += c;
        if (c == '\\') doubled += c;
    }
    return EscapeForDisplay(doubled);
}

std::string DisplayName(std::string_view name) { return DisplayPath(name); }

bool PatternMatches(std::string_view pattern, std::string_view name) { return WildcardMatch(pattern, name); }

std::string ListedName(std::string_view name) { return std::string(name); }

bool SameName(std::string_view a, std::string_view b) { return a == b; }

}  // namespace kumiban
