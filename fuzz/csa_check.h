#pragma once
// A file from arbitrary bytes through the lenient reading as a CSA record: bytes that do not look like
// CSA already are given a version line in front, so that the CSA reader takes them. The checks are the
// lenient reading's: fed whole and in chunks of every size the games are the same, the board never
// touches a cell that is not a square, names end within their holders, results are 0, 1 or 2.
#include <string>
#include <string_view>

#include "convert/csa_reader.h"
#include "fuzz/lenient_check.h"

namespace kumiban::fuzz {

inline std::string AsCsa(std::string_view bytes) {
    return LooksLikeCsa(bytes) ? std::string(bytes) : "V2.2\n" + std::string(bytes);
}

inline std::string CheckCsaFile(std::string_view bytes) { return CheckLenientFile(AsCsa(bytes)); }

}  // namespace kumiban::fuzz
