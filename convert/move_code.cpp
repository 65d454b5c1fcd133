#include "convert/move_code.h"

namespace kumiban {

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
