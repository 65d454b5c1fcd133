#pragma once
// Which record format a file holds, judged on its first lines (Shift-JIS text), never on its name.
#include <cstdint>
#include <string_view>

namespace kumiban {

enum class RecordFormat : std::uint8_t { Ki2, Kif, Csa };

// The first lines show a KIF record: the line 手数----指手----, or a numbered move line ("   1 ７六歩(77)",
// "  12 同　歩", "  41 投了") before any line that begins with a KI2 move mark.
bool LooksLikeKif(std::string_view head);

// The format of a record whose text begins with head; KI2 when no other shows.
RecordFormat RecordFormatOf(std::string_view head);

std::string_view FormatCode(RecordFormat format);  // "kif"
std::string_view FormatName(RecordFormat format);  // "KIF"

}  // namespace kumiban
