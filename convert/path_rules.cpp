#include "convert/path_rules.h"

#include <algorithm>
#include <vector>

#include "board/sjis.h"

namespace kumiban {
namespace {

// Calls at(i) for each position where a Shift-JIS character starts, until a byte starts none.
template <class At>
void WalkCharacters(std::string_view text, At&& at) {
    for (std::size_t i = 0; i < text.size();) {
        const int width = SjisWidth(static_cast<unsigned char>(text[i]));
        if (width == 0) return;
        at(i);
        i += width;
    }
}

bool IsWindowsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::string posix_paths::GetDirectoryPrefix(std::string_view pattern) {
    const std::size_t slash = pattern.rfind('/');
    return std::string(slash == std::string_view::npos ? std::string_view{} : pattern.substr(0, slash + 1));
}

bool posix_paths::SeparatorInLastTwoBytes(std::string_view path) {
    return path.substr(path.size() < 2 ? 0 : path.size() - 2).find('/') != std::string_view::npos;
}

std::string windows_paths::GetDirectoryPrefix(std::string_view pattern) {
    const std::string_view copy = pattern.substr(0, std::min<std::size_t>(pattern.size(), 259));
    std::size_t cut = 0;
    WalkCharacters(copy, [&](std::size_t i) {
        if (IsWindowsSeparator(copy[i])) cut = i + 1;
    });
    return std::string(copy.substr(0, cut));
}

bool windows_paths::SeparatorInLastTwoBytes(std::string_view path) {
    bool found = false;
    WalkCharacters(path, [&](std::size_t i) {
        if (i + 2 >= path.size() && IsWindowsSeparator(path[i])) found = true;
    });
    return found;
}

bool windows_paths::EndsInSpaceOrDot(std::string_view path) {
    return !path.empty() && (path.back() == ' ' || path.back() == '.');
}

namespace {

// The pattern's characters as the system reads them: '*', and the forms '<' (to the last dot), '>' (one
// character, or none before a dot or at the end) and '"' (a dot, or the end of the name).
std::u16string SystemPattern(std::u16string_view given) {
    if (given == u"*.*") return u"*";
    const bool endedInDot = !given.empty() && given.back() == u'.';
    while (!given.empty() && (given.back() == u'.' || given.back() == u' ')) given.remove_suffix(1);
    std::u16string p(given);
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (i > 0 && p[i] == u'.' && p[i - 1] == u'*') p[i - 1] = u'<';
        if (p[i] == u'?') p[i] = u'>';
        if ((p[i] == u'>' || p[i] == u'*') && i > 0 && p[i - 1] == u'.') p[i - 1] = u'"';
    }
    if (endedInDot && !p.empty() && p.back() == u'*') p.back() = u'<';
    return p;
}

}  // namespace

// All states of the pattern at once: the time is the name's length times the states alive.
bool windows_paths::LongNameMatches(std::u16string_view given, std::u16string_view name) {
    const std::u16string p = SystemPattern(given);
    const std::size_t m = p.size();
    const std::size_t lastDot = name.rfind(u'.');
    std::vector<char> in(m + 1, 0), next(m + 1, 0);
    std::vector<std::size_t> alive, grown;
    const auto add = [](std::vector<char>& set, std::vector<std::size_t>& list, std::size_t j) {
        if (!set[j]) set[j] = 1, list.push_back(j);
    };
    // What is reached without taking a character, before name[i] (or at the end).
    const auto close = [&](std::size_t i) {
        const bool atEnd = i == name.size(), beforeDot = !atEnd && name[i] == u'.';
        for (std::size_t k = 0; k < alive.size(); ++k) {
            const std::size_t j = alive[k];
            if (j == m) continue;
            const char16_t e = p[j];
            if (e == u'*' || e == u'<' || (e == u'>' && (atEnd || beforeDot)) || (e == u'"' && atEnd))
                add(in, alive, j + 1);
        }
    };
    add(in, alive, 0);
    close(0);
    for (std::size_t i = 0; i < name.size() && !alive.empty(); ++i) {
        const char16_t c = name[i];
        grown.clear();
        for (std::size_t j : alive) {
            if (j == m) continue;
            const char16_t e = p[j];
            if (e == u'*' || (e == u'<' && i != lastDot)) add(next, grown, j);
            else if ((e == u'>' && c != u'.') || (e == u'"' && c == u'.') ||
                     (e != u'<' && e != u'>' && e != u'"' && e == c))
                add(next, grown, j + 1);
        }
        for (std::size_t j : alive) in[j] = 0;
        std::swap(in, next);
        std::swap(alive, grown);
        close(i + 1);
    }
    return !alive.empty() && in[m];
}

}  // namespace kumiban
