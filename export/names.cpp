#include "export/names.h"

#include <algorithm>
#include <cstdio>

#include "convert/platform.h"
#include "convert/transcode.h"

namespace kumiban {
namespace {

// Characters that a file name cannot hold on one system or another, and control characters.
bool UnsafeInName(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
           c == '>' || c == '|';
}

// The length of the character at text[at] in the platform's encoding of paths: on Windows (the ANSI
// code page, Shift-JIS) a lead byte and the byte behind it, whatever that is ("\", "{" and "|" are trail
// bytes too); on POSIX (UTF-8, whose bytes beyond ASCII are all 0x80 or more) one byte.
std::size_t CharacterAt(std::string_view text, std::size_t at) {
#ifdef _WIN32
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && at + 1 < text.size()) return 2;
#else
    (void)text, (void)at;
#endif
    return 1;
}

// A one-byte character as a file name may hold it: "_" for the unsafe ones, and on Windows for a byte
// that is neither ASCII nor a half-width kana (half a character, or none).
char SafeByte(unsigned char c) {
#ifdef _WIN32
    if (c >= 0x80 && !(c >= 0xA1 && c <= 0xDF)) return '_';
#endif
    return UnsafeInName(c) ? '_' : static_cast<char>(c);
}

// Text in the platform's encoding of paths as it goes into a file name.
void AppendSafe(std::string& name, std::string_view text) {
    for (std::size_t at = 0, n; at < text.size(); at += n) {
        n = CharacterAt(text, at);
        if (n == 1) name += SafeByte(static_cast<unsigned char>(text[at]));
        else name += text.substr(at, n);
    }
}

}  // namespace

std::optional<NamePattern> NamePattern::Parse(std::string_view text, std::string& error) {
    static constexpr struct {
        std::string_view name;
        Field field;
    } kFields[] = {
        {"{n}", Field::Number}, {"{first}", Field::First}, {"{second}", Field::Second}, {"{date}", Field::Date}};
    NamePattern p;
    if (text.empty()) {
        error = "the name pattern is empty";
        return std::nullopt;
    }
    for (std::size_t at = 0, n; at < text.size(); at += n) {
        n = CharacterAt(text, at);
        const char c = text[at];
        if (n == 1 && (c == '/' || c == '\\' || c == '\0')) {
            error = "the name pattern holds a folder separator; names are made inside OUTDIR";
            return std::nullopt;
        }
        if (n == 1 && (c == '{' || c == '}')) {
            const auto f = std::find_if(std::begin(kFields), std::end(kFields),
                                        [&](const auto& field) { return text.substr(at).starts_with(field.name); });
            if (f == std::end(kFields)) {
                error = "the name pattern holds an unknown field at '" + DisplayPath(text.substr(at)) +
                        "'; the fields are {n}, {first}, {second} and {date}";
                return std::nullopt;
            }
            p.parts_.push_back({f->field, {}});
            p.numbered_ |= f->field == Field::Number;
            n = f->name.size();
            continue;
        }
        if (p.parts_.empty() || p.parts_.back().field != Field::Text) p.parts_.push_back({Field::Text, {}});
        AppendSafe(p.parts_.back().text, text.substr(at, n));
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
    AppendSafe(name, sjis);  // the Shift-JIS bytes themselves
#else
    AppendSafe(name, ShiftJisAsUtf8(sjis));
#endif
    return name;
}

}  // namespace kumiban
