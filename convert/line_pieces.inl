#pragma once
#include <cstring>

namespace kumiban {

inline std::string_view LinePieces::Text(const char* piece, std::size_t size) {
    const void* nul = std::memchr(piece, '\0', size);
    return {piece, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - piece) : size};
}

template <class OnLine>
void LinePieces::Feed(const char* bytes, std::size_t size, OnLine&& onLine) {
    // One scan of the whole input tells whether a piece taken straight from it can hold a NUL.
    const bool hasNul = std::memchr(bytes, '\0', size) != nullptr;
    while (size) {
        const std::size_t room = kLinePiece - len_;
        const std::size_t take = size < room ? size : room;
        const void* lf = std::memchr(bytes, '\n', take);
        const std::size_t n = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - bytes) + 1 : take;
        if (len_ == 0 && (lf || n == kLinePiece)) {
            onLine(hasNul ? Text(bytes, n) : std::string_view(bytes, n));  // a whole piece inside the input: no copy
        } else {
            std::memcpy(buffer_ + len_, bytes, n);
            len_ += n;
            if (lf || len_ == kLinePiece) {
                onLine(Text(buffer_, len_));
                len_ = 0;
            }
        }
        bytes += n;
        size -= n;
    }
}

}  // namespace kumiban
