#include "convert/report_json.h"

#include "convert/platform.h"

namespace kumiban {
namespace {

// A JSON string of UTF-8 text.
std::string Quoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(1, '"');
    for (char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b == 0x7F) {
            out += "\\u00";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

template <class Code, class Bits, std::size_t N>
std::string CodeList(FlagSet<Code, Bits> set, const Code (&codes)[N], std::string_view (*name)(Code)) {
    std::string out;
    for (Code code : codes) {
        if (!set.Has(code)) continue;
        out += out.empty() ? '[' : ',';
        out += Quoted(name(code));
    }
    if (!out.empty()) out += ']';
    return out;
}

// "key":value, with a comma before every field but the first of its object.
void Field(std::string& out, std::string_view key, std::string_view value) {
    if (out.back() != '{') out += ',';
    out += '"';
    out += key;
    out += "\":";
    out += value;
}

template <class Item, class Write>
void Array(std::string& out, std::string_view key, const std::vector<Item>& items, Write&& write) {
    if (items.empty()) return;
    std::string list = "[";
    for (const Item& item : items) {
        if (list.size() > 1) list += ',';
        list += write(item);
    }
    list += ']';
    Field(out, key, list);
}

std::string GameObject(const GameReport& game) {
    std::string out = "{";
    Field(out, "game", game.number ? std::to_string(game.number) : "null");
    if (!game.number && game.notes.Has(GameNote::Handicap)) Field(out, "skipped", Quoted("handicap"));
    Field(out, "moves", std::to_string(game.moves));
    if (game.notes) Field(out, "notes", CodeList(game.notes, kGameNotes, GameNoteCode));
    if (game.carried) Field(out, "carried", CodeList(game.carried, kHeaderFields, CarriedCode));
    if (game.unstored) Field(out, "not_stored", CodeList(game.unstored, kUnstoredParts, UnstoredCode));
    Array(out, "move_notes", game.moveNotes, [](const MoveNote& m) {
        std::string note = "{";
        Field(note, "ply", std::to_string(m.ply));
        Field(note, "move", Quoted(m.text));
        Field(note, "notes", CodeList(m.doubts, kMoveDoubts, DoubtCode));
        return note + '}';
    });
    Array(out, "lost", game.lost, [](const LostMoves& l) {
        std::string lost = "{";
        Field(lost, "rule", Quoted(LostCode(l.rule)));
        Field(lost, "after", std::to_string(l.after));
        Field(lost, "lines", std::to_string(l.lines));
        Field(lost, "moves", std::to_string(l.moves));
        return lost + '}';
    });
    return out + '}';
}

}  // namespace

std::string ReportJsonLine(const RunReport& report, const FileReport& file) {
    std::string out = "{";
    Field(out, "file", Quoted(DisplayListedPath(report.folder, file.name)));
    if (file.Skipped()) {
        Field(out, "skipped", Quoted(SkipCode(file)));
        Field(out, "reason", Quoted(SkipText(file, Language::English)));  // the report speaks English
    }
    if (file.encoding != TextEncoding::ShiftJis) Field(out, "encoding", Quoted(EncodingCode(file.encoding)));
    if (file.format != RecordFormat::Ki2) Field(out, "format", Quoted(FormatCode(file.format)));
    if (file.looksLike != RecordFormat::Ki2) Field(out, "looks_like", Quoted(FormatCode(file.looksLike)));
    if (file.unmapped) Field(out, "unmapped", std::to_string(file.unmapped));
    Array(out, "games", file.games, GameObject);
    return out + '}';
}

std::string ReportJsonLines(const RunReport& report) {
    std::string out;
    for (const FileReport& file : report.files) {
        out += ReportJsonLine(report, file);
        out += '\n';
    }
    return out;
}

}  // namespace kumiban
