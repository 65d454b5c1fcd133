#include "convert/game_state.h"

namespace kumiban {

void SetDefaultDate(GameHeader& header, std::time_t now) {
    const std::time_t japan = now + 9 * 3600;
    std::tm t{};
    gmtime_r(&japan, &t);
    header.year = t.tm_year + 1900;
    header.month = t.tm_mon + 1;
    header.day = t.tm_mday;
}

}  // namespace kumiban
