#include "cli/sjis_utf8.h"

#include <cerrno>
#include <iconv.h>

namespace kumiban {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// One converter a thread: an iconv descriptor keeps shift state and must not be shared.
struct Converter {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    ~Converter() {
        if (ok()) iconv_close(cd);
    }
    bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

// Without iconv's CP932 table only ASCII is known.
std::string AsciiOnly(std::string_view sjis) {
    std::string out;
    for (unsigned char c : sjis) {
        if (c < 0x80) out += static_cast<char>(c);
        else out += kReplacement;
    }
    return out;
}

}  // namespace

std::string SjisToUtf8(std::string_view sjis) {
    thread_local Converter converter;
    if (!converter.ok()) return AsciiOnly(sjis);
    iconv(converter.cd, nullptr, nullptr, nullptr, nullptr);

    std::string out;
    char buffer[256];
    char* in = const_cast<char*>(sjis.data());
    std::size_t inLeft = sjis.size();
    while (inLeft > 0) {
        char* o = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(converter.cd, &in, &inLeft, &o, &outLeft);
        out.append(buffer, o);
        if (done != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        // EILSEQ or EINVAL (a lead byte at the end): replace the byte, go on with the next one.
        out += kReplacement;
        ++in;
        --inLeft;
        iconv(converter.cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

}  // namespace kumiban
