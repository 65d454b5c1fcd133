#include "export/names.h"

#include <algorithm>
#include <cstdio>

#include "convert/transcode.h"

namespace kumiban {
namespace {

// Characters that a file name cannot hold on one system or another, and control characters.
bool UnsafeInName(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
           c == '<' || c == '>' || c == '|';
}

#ifdef _WIN32
bool IsSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
#endif

}  // namespace

std::optional<NamePattern> NamePattern::Parse(std::string_view text, std::string& error) {
    static constexpr struct {
        std::string_view name;
        Field field;
    } kFields[] = {{"{n}", Field::Number}, {"{first}", Field::First}, {"{second}", Field::Second},
                   {"{date}", Field::Date}};
    NamePattern p;
    if (text.empty()) {
        error = "the name pattern is empty";
        return std::nullopt;
    }
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == '/' || text[at] == '\\' || text[at] == '\0') {
            error = "the name pattern holds a folder separator; names are made inside OUTDIR";
            return std::nullopt;
        }
        if (text[at] == '{' || text[at] == '}') {
            bool known = false;
            for (const auto& f : kFields) {
                if (!text.substr(at).starts_with(f.name)) continue;
                p.parts_.push_back({f.field, {}});
                p.numbered_ |= f.field == Field::Number;
                at += f.name.size();
                known = true;
                break;
            }
            if (!known) {
                error = "the name pattern holds an unknown field at '" + std::string(text.substr(at)) +
                        "'; the fields are {n}, {first}, {second} and {date}";
                return std::nullopt;
            }
            continue;
        }
        if (p.parts_.empty() || p.parts_.back().field != Field::Text) p.parts_.push_back({Field::Text, {}});
        p.parts_.back().text += text[at++];
    }
    return p;
}

std::string NamePattern::NameOf(std::int64_t number, std::int64_t count, const GameEntry& entry) const {
    std::string name;
    for (const Part& part : parts_) {
        switch (part.field) {
            case Field::Text: name += part.text; break;
            case Field::Number: name += GameNumberText(number, count); break;
            case Field::First: name += NameForPath(entry.firstName); break;
            case Field::Second: name += NameForPath(entry.secondName); break;
            case Field::Date: {
                char date[32];
                std::snprintf(date, sizeof date, "%04u-%02u-%02u", entry.year, entry.month, entry.day);
                name += date;
                break;
            }
        }
    }
    if (name.empty()) name.push_back('_');
    if (name.starts_with('.')) name[0] = '_';
    return name;
}

std::string GameNumberText(std::int64_t number, std::int64_t count) {
    const int width = std::max<int>(6, static_cast<int>(std::to_string(count).size()));
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", width, static_cast<long long>(number));
    return text;
}

std::string NameForPath(std::string_view sjis) {
    std::string name;
#ifdef _WIN32
    // The Shift-JIS bytes themselves; a trail byte may be a '\' and is kept with its lead byte.
    for (std::size_t at = 0; at < sjis.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(sjis[at]);
        if (IsSjisLead(c) && at + 1 < sjis.size()) {
            name += sjis.substr(at++, 2);
        } else {
            name += UnsafeInName(c) || (c >= 0x80 && !(c >= 0xA1 && c <= 0xDF)) ? '_' : static_cast<char>(c);
        }
    }
#else
    // UTF-8: every byte of a character beyond ASCII is 0x80 or more, so ASCII is safe to test byte by byte.
    for (char c : ShiftJisAsUtf8(sjis)) name += UnsafeInName(static_cast<unsigned char>(c)) ? '_' : c;
#endif
    return name;
}

}  // namespace kumiban
