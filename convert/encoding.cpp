#include "convert/encoding.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "convert/transcode.h"
#include "convert/utf8.h"

namespace kumiban {
namespace {

constexpr std::string_view kGeta = "\x81\xAC";  // 〓, where a character has no Shift-JIS form

// Characters that Shift-JIS lacks, and the ones it has in their place.
constexpr struct {
    char32_t from, to;
} kStandIns[] = {
    {U'☗', U'▲'},
    {U'☖', U'△'},
    // Code page 932 keeps these under the code points of their full-width twins.
    {U'〜', U'～'},
    {U'‖', U'∥'},
    {U'−', U'－'},
    {U'¢', U'￠'},
    {U'£', U'￡'},
    {U'¬', U'￢'},
    {U'—', U'―'},
};

char32_t StandIn(char32_t c) {
    for (const auto& s : kStandIns)
        if (s.from == c) return s.to;
    return c;
}

// How many of the 8 bytes at p, in their order, are ASCII.
std::size_t AsciiBytes(const unsigned char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    const std::uint64_t high = word & 0x8080808080808080u;
    if (high == 0) return 8;
    return static_cast<std::size_t>(std::endian::native == std::endian::little ? std::countr_zero(high)
                                                                               : std::countl_zero(high)) /
           8;
}

// How many bytes from `from` on are ASCII, looked at 8 at a time.
std::size_t AsciiRun(const unsigned char* at, std::size_t size, std::size_t from) {
    std::size_t i = from;
    for (std::size_t n = 8; n == 8 && i + 8 <= size; i += n) n = AsciiBytes(at + i);
    while (i < size && at[i] < 0x80) ++i;
    return i - from;
}

// The start of a UTF-8 sequence that more bytes could complete.
bool Utf8Prefix(std::string_view s) {
    if (s.empty() || s.size() > 3) return false;
    const unsigned char lead = static_cast<unsigned char>(s[0]);
    const std::size_t need = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
    if (need <= s.size()) return false;
    std::string probe(s);
    probe.append(need - s.size(), '\x80');
    // The lead byte's own limits on the second byte (E0, ED, F0, F4) are checked with a fitting filler.
    for (unsigned char second : {0x80, 0x90, 0xA0, 0xBF}) {
        if (s.size() == 1) probe[1] = static_cast<char>(second);
        if (Utf8Length(probe) == need) return true;
    }
    return false;
}

// Whether the three bytes at b are a sequence of the kind that Japanese text is made of, one that
// Utf8Length takes whole without a closer look: an E1..EC, EE or EF lead and two continuation bytes.
bool ThreeByteSequence(const unsigned char* b) {
    return b[0] > 0xE0 && b[0] < 0xF0 && b[0] != 0xED && (b[1] & 0xC0) == 0x80 && (b[2] & 0xC0) == 0x80;
}

char32_t DecodeUtf8(std::string_view s, std::size_t n) {
    const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
    switch (n) {
        case 1: return b(0);
        case 2: return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
        case 3: return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
        default: return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
    }
}

// The Shift-JIS form of each character of the Basic Multilingual Plane (of its stand-in, where it has
// one), asked of the platform's conversion the first time the process meets the character and kept for
// every thread: 0 not asked yet, a value below 0x100 the one byte, above it the two (lead byte first), or
// kLacks (no code of Shift-JIS has the lead byte FF). Threads that ask at once store the same form; the
// table takes memory only where characters were met.
class ShiftJisForms {
public:
    static constexpr std::uint16_t kLacks = 0xFFFF;

    static std::uint16_t Of(char32_t c) {
        std::uint16_t form = forms_[c].load(std::memory_order_relaxed);
        if (form == 0) forms_[c].store(form = Ask(c), std::memory_order_relaxed);
        return form;
    }

private:
    static std::uint16_t Ask(char32_t c) {
        std::string bytes;
        const char32_t form = StandIn(c);
        // Code page 932 writes a character in two bytes at most, and no character but NUL as byte 0.
        if (AppendShiftJis(std::u32string_view(&form, 1), bytes) != 1 || bytes.empty() || bytes.size() > 2 ||
            bytes[0] == '\0')
            return kLacks;
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
        return static_cast<std::uint16_t>(bytes.size() == 1 ? byte(0) : byte(0) << 8 | byte(1));
    }

    static inline std::atomic<std::uint16_t> forms_[0x10000];
};

}  // namespace

std::optional<EncodingGuess> MarkedEncoding(std::string_view head) {
    if (head.starts_with("\xEF\xBB\xBF")) return EncodingGuess{TextEncoding::Utf8Bom, true};
    if (head.starts_with("\xFF\xFE")) return EncodingGuess{TextEncoding::Utf16Le, true};
    if (head.starts_with("\xFE\xFF")) return EncodingGuess{TextEncoding::Utf16Be, true};

    const std::size_t pairs = std::min<std::size_t>(head.size(), 4096) / 2;
    std::size_t nul[2] = {0, 0};
    if (pairs && std::memchr(head.data(), '\0', 2 * pairs))  // text of one-byte characters has none
        for (std::size_t i = 0; i < 2 * pairs; ++i) nul[i % 2] += head[i] == '\0';
    for (int odd = 0; odd < 2; ++odd)
        if (nul[odd] * 16 >= pairs && nul[odd] > 0 && nul[!odd] * 8 <= nul[odd])
            return EncodingGuess{odd ? TextEncoding::Utf16Le : TextEncoding::Utf16Be, false};
    return std::nullopt;
}

EncodingGuess GuessEncoding(std::string_view head) {
    if (const std::optional<EncodingGuess> marked = MarkedEncoding(head)) return *marked;
    bool beyondAscii = false;
    const auto* at = reinterpret_cast<const unsigned char*>(head.data());
    for (std::size_t i = 0; i < head.size();) {
        if (at[i] < 0x80) {
            i += AsciiRun(at, head.size(), i);
            continue;
        }
        const std::size_t n = i + 3 <= head.size() && ThreeByteSequence(at + i) ? 3 : Utf8Length(head.substr(i));
        if (n == 0) {
            if (Utf8Prefix(head.substr(i))) break;
            return {};
        }
        beyondAscii = true;
        i += n;
    }
    return {beyondAscii ? TextEncoding::Utf8 : TextEncoding::ShiftJis, false};
}

void ShiftJisConverter::Convert(std::string_view bytes, std::string& out) { Decode(bytes, false, out); }

void ShiftJisConverter::Finish(std::string& out) { Decode({}, true, out); }

// Each character read takes no more bytes in Shift-JIS than in the text, but for a byte that is no
// character (〓, two bytes): out is made as long as the bytes read and 8 more, grown for each such byte
// that would leave less room than the bytes still to read and 8, and cut to what was written at the end.
bool ShiftJisConverter::Decode(std::string_view bytes, bool last, std::string& out, bool wellFormed) {
    std::string joined;
    if (!carry_.empty()) {
        joined = carry_ + std::string(bytes);
        bytes = joined;
        carry_.clear();
    }
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    out.resize(out.size() + size + 8);
    char* o = out.data() + out.size() - size - 8;
    bool started = started_, beyondAscii = beyondAscii_;
    int unmapped = unmapped_;
    const auto geta = [&] {
        std::memcpy(o, kGeta.data(), 2);
        o += 2;
        ++unmapped;
    };
    // A byte or sequence that is no character, with the room its 〓 needs.
    const auto bad = [&] {
        started = true;
        if (static_cast<std::size_t>(out.data() + out.size() - o) < size - i + 10) {
            const std::size_t written = static_cast<std::size_t>(o - out.data());
            out.resize(2 * out.size() + 10);
            o = out.data() + written;
        }
        geta();
    };
    // A character; a byte-order mark as the first one is dropped.
    const auto put = [&](char32_t c) {
        if (!started) {
            started = true;
            if (c == 0xFEFF) return;
        }
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
            return;
        }
        if (c >= 0x10000) {  // beyond the plane: asked each time, for it is all but never met
            std::string form;
            if (AppendShiftJis(std::u32string_view(&c, 1), form) != 1 || form.size() > 2) return geta();
            std::memcpy(o, form.data(), form.size());
            o += form.size();
            return;
        }
        const std::uint16_t form = ShiftJisForms::Of(c);
        if (form == ShiftJisForms::kLacks) return geta();
        if (form > 0xFF) *o++ = static_cast<char>(form >> 8);
        *o++ = static_cast<char>(form & 0xFF);
    };
    if (from_ == TextEncoding::Utf16Le || from_ == TextEncoding::Utf16Be) {
        const bool le = from_ == TextEncoding::Utf16Le;
        for (; i + 2 <= size; i += 2) {
            const char32_t unit = le ? at[i] | at[i + 1] << 8 : at[i] << 8 | at[i + 1];
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                if (highSurrogate_) put(0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00));
                else bad();
                highSurrogate_ = 0;
                continue;
            }
            if (highSurrogate_) bad();
            highSurrogate_ = 0;
            if (unit >= 0xD800 && unit <= 0xDBFF) highSurrogate_ = unit;
            else put(unit);
        }
        if (i < size) {
            if (last) bad();
            else carry_ = bytes.substr(i);
        }
        if (last && highSurrogate_) bad();
        if (last) highSurrogate_ = 0;
    } else {
        while (i < size) {
            if (at[i] < 0x80) {  // ASCII is its own Shift-JIS
                started = true;
                // 8 bytes copied at a time, of which the ASCII ones are kept: the room holds them.
                for (std::size_t n = 8; n == 8 && i + 8 <= size; i += n, o += n) {
                    std::memcpy(o, at + i, 8);
                    n = AsciiBytes(at + i);
                }
                while (i < size && at[i] < 0x80) *o++ = static_cast<char>(at[i++]);
                continue;
            }
            if (i + 3 <= size && ThreeByteSequence(at + i)) {
                beyondAscii = true;
                put(char32_t{at[i] & 0x0Fu} << 12 | char32_t{at[i + 1] & 0x3Fu} << 6 | (at[i + 2] & 0x3Fu));
                i += 3;
                continue;
            }
            const std::string_view rest = bytes.substr(i);
            const std::size_t n = Utf8Length(rest);
            if (n == 0 && Utf8Prefix(rest)) {
                if (last) bad();
                else carry_ = rest;
                break;
            }
            if (n == 0 && wellFormed) {
                out.resize(static_cast<std::size_t>(o - out.data()));
                return false;
            }
            if (n) {
                beyondAscii = true;
                put(DecodeUtf8(rest, n));
            } else {
                bad();
            }
            i += n ? n : 1;
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    started_ = started;
    beyondAscii_ = beyondAscii;
    unmapped_ = unmapped;
    return true;
}

}  // namespace kumiban
