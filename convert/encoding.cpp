#include "convert/encoding.h"

#include <algorithm>
#include <cstring>

#include "convert/transcode.h"
#include "convert/utf8.h"

namespace kumiban {
namespace {

constexpr char32_t kBadCharacter = 0xFFFD;
constexpr std::string_view kGeta = "\x81\xAC";  // 〓, where a character has no Shift-JIS form

// Characters that Shift-JIS lacks, and the ones it has in their place.
constexpr struct {
    char32_t from, to;
} kStandIns[] = {
    {U'☗', U'▲'}, {U'☖', U'△'},
    // Code page 932 keeps these under the code points of their full-width twins.
    {U'〜', U'～'}, {U'‖', U'∥'}, {U'−', U'－'}, {U'¢', U'￠'}, {U'£', U'￡'}, {U'¬', U'￢'}, {U'—', U'―'},
};

char32_t StandIn(char32_t c) {
    for (const auto& s : kStandIns)
        if (s.from == c) return s.to;
    return c;
}

// The start of a UTF-8 sequence that more bytes could complete.
bool Utf8Prefix(std::string_view s) {
    if (s.empty() || s.size() > 3) return false;
    const unsigned char lead = static_cast<unsigned char>(s[0]);
    const std::size_t need = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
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

char32_t DecodeUtf8(std::string_view s, std::size_t n) {
    const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
    switch (n) {
        case 1: return b(0);
        case 2: return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
        case 3: return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
        default: return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
    }
}

}  // namespace

EncodingGuess GuessEncoding(std::string_view head) {
    if (head.starts_with("\xEF\xBB\xBF")) return {TextEncoding::Utf8Bom, true};
    if (head.starts_with("\xFF\xFE")) return {TextEncoding::Utf16Le, true};
    if (head.starts_with("\xFE\xFF")) return {TextEncoding::Utf16Be, true};

    const std::size_t pairs = std::min<std::size_t>(head.size(), 4096) / 2;
    std::size_t nul[2] = {0, 0};
    if (pairs && std::memchr(head.data(), '\0', 2 * pairs))  // text of one-byte characters has none
        for (std::size_t i = 0; i < 2 * pairs; ++i) nul[i % 2] += head[i] == '\0';
    for (int odd = 0; odd < 2; ++odd)
        if (nul[odd] * 16 >= pairs && nul[odd] > 0 && nul[!odd] * 8 <= nul[odd])
            return {odd ? TextEncoding::Utf16Le : TextEncoding::Utf16Be, false};

    bool beyondAscii = false;
    for (std::size_t i = 0; i < head.size();) {
        const std::size_t n = Utf8Length(head.substr(i));
        if (n == 0) {
            if (Utf8Prefix(head.substr(i))) break;
            return {};
        }
        beyondAscii |= n > 1;
        i += n;
    }
    return {beyondAscii ? TextEncoding::Utf8 : TextEncoding::ShiftJis, false};
}

void ShiftJisConverter::Convert(std::string_view bytes, std::string& out) {
    Decode(bytes, false);
    Encode(out);
}

void ShiftJisConverter::Finish(std::string& out) {
    Decode({}, true);
    if (highSurrogate_) points_ += kBadCharacter;
    highSurrogate_ = 0;
    Encode(out);
}

void ShiftJisConverter::Decode(std::string_view bytes, bool last) {
    std::string joined;
    if (!carry_.empty()) {
        joined = carry_ + std::string(bytes);
        bytes = joined;
        carry_.clear();
    }
    const bool utf16 = from_ == TextEncoding::Utf16Le || from_ == TextEncoding::Utf16Be;
    std::size_t i = 0;
    if (utf16) {
        const bool le = from_ == TextEncoding::Utf16Le;
        for (; i + 2 <= bytes.size(); i += 2) {
            const auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[k])); };
            const char32_t unit = le ? b(i) | b(i + 1) << 8 : b(i) << 8 | b(i + 1);
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                points_ += highSurrogate_ ? 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00) : kBadCharacter;
                highSurrogate_ = 0;
                continue;
            }
            if (highSurrogate_) points_ += kBadCharacter;
            highSurrogate_ = 0;
            if (unit >= 0xD800 && unit <= 0xDBFF) highSurrogate_ = unit;
            else points_ += unit;
        }
        if (i < bytes.size()) {
            if (last) points_ += kBadCharacter;
            else carry_ = bytes.substr(i);
        }
    } else {
        while (i < bytes.size()) {
            const std::string_view rest = bytes.substr(i);
            const std::size_t n = Utf8Length(rest);
            if (n == 0 && Utf8Prefix(rest)) {
                if (last) points_ += kBadCharacter;
                else carry_ = rest;
                break;
            }
            points_ += n ? DecodeUtf8(rest, n) : kBadCharacter;
            i += n ? n : 1;
        }
    }
    if (!started_ && !points_.empty()) {
        started_ = true;
        if (points_[0] == 0xFEFF) points_.erase(0, 1);
    }
}

void ShiftJisConverter::Encode(std::string& out) {
    for (char32_t& c : points_) c = StandIn(c);
    std::u32string_view rest = points_;
    while (!rest.empty()) {
        const std::size_t n = AppendShiftJis(rest, out);
        if (n == rest.size()) break;
        out += kGeta;
        ++unmapped_;
        rest.remove_prefix(n + 1);
    }
    points_.clear();
}

}  // namespace kumiban
