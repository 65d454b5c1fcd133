#include "convert/record_format.h"

#include "convert/csa_reader.h"
#include "convert/kif_reader.h"
#include "convert/lenient_moves.h"

namespace kumiban {
namespace {

constexpr std::string_view kTable = "\x8E\xE8\x90\x94----";  // 手数----

// Each line of text in turn (without its line end) until one decides: true from decide stops.
template <class Decide>
void ForEachLine(std::string_view text, Decide&& decide) {
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (decide(line)) return;
        if (lf == std::string_view::npos) return;
        text.remove_prefix(lf + 1);
    }
}

}  // namespace

bool LooksLikeKif(std::string_view head) {
    bool kif = false;
    ForEachLine(head, [&](std::string_view line) {
        std::size_t at = 0;
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        line.remove_prefix(at);
        if (line.starts_with(kTable) || line.starts_with("#KIF")) return kif = true;
        if (FindMark(line, 0) == 0) return true;  // a KI2 move line
        int number = 0;
        std::string_view move;
        return kif = SplitKifMoveLine(line, number, move) && LooksLikeKifMove(move);
    });
    return kif;
}

RecordFormat RecordFormatOf(std::string_view head) {
    if (LooksLikeCsa(head)) return RecordFormat::Csa;
    if (LooksLikeKif(head)) return RecordFormat::Kif;
    return RecordFormat::Ki2;
}

std::string_view FormatCode(RecordFormat format) {
    switch (format) {
        case RecordFormat::Ki2: return "ki2";
        case RecordFormat::Kif: return "kif";
        case RecordFormat::Csa: return "csa";
    }
    return "";
}

std::string_view FormatName(RecordFormat format) {
    switch (format) {
        case RecordFormat::Ki2: return "KI2";
        case RecordFormat::Kif: return "KIF";
        case RecordFormat::Csa: return "CSA";
    }
    return "";
}

}  // namespace kumiban
