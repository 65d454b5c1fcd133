#include "convert/move_code.h"

namespace kumiban {

MoveCode EncodeMove(const MoveResult& m) {
    const auto square = [](int32_t file, int32_t rank) { return static_cast<uint8_t>((rank - 1) * 9 + file); };
    const uint8_t to = square(m.toFile, m.toRank) + (m.promote == 1 ? 128 : 0);
    const uint8_t from = m.fromFile != 0 ? square(m.fromFile, m.fromRank) : static_cast<uint8_t>(128 + m.fromRank);
    return {to, from};
}

DecodedMove DecodeMove(MoveCode code) {
    const int to = code[0] & 0x7F, from = code[1] & 0x7F;
    DecodedMove d{};
    d.toFile = (to - 1) % 9 + 1;
    d.toRank = (to - 1) / 9 + 1;
    d.promote = code[0] & 0x80;
    if (code[1] & 0x80) {
        d.dropKind = from;
    } else {
        d.fromFile = (from - 1) % 9 + 1;
        d.fromRank = (from - 1) / 9 + 1;
    }
    return d;
}

}  // namespace kumiban
