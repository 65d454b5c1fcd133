#include "convert/path_rules.h"

#include "board/sjis.h"

namespace kumiban {

std::string posix_paths::GetDirectoryPrefix(std::string_view pattern) {
    const std::size_t slash = pattern.rfind('/');
    return std::string(slash == std::string_view::npos ? std::string_view{} : pattern.substr(0, slash + 1));
}

std::string windows_paths::GetDirectoryPrefix(std::string_view pattern) {
    const std::string_view copy = pattern.substr(0, std::min<std::size_t>(pattern.size(), 259));
    std::size_t cut = 0;
    for (std::size_t i = 0; i < copy.size();) {
        const int width = SjisWidth(static_cast<unsigned char>(copy[i]));
        if (width == 0) break;
        if (copy[i] == '\\') cut = i + 1;
        i += width;
    }
    return std::string(copy.substr(0, cut));
}

}  // namespace kumiban
