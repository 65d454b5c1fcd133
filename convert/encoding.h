#pragma once
// What a file's bytes are written in, and text in UTF-8 or UTF-16 made the Shift-JIS that the readers
// take.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kumiban {

// What the bytes of a file were taken for.
enum class TextEncoding : std::uint8_t { ShiftJis, Utf8, Utf8Bom, Utf16Le, Utf16Be };

struct EncodingGuess {
    TextEncoding encoding = TextEncoding::ShiftJis;
    bool bom = false;  // the bytes begin with a byte-order mark
};

// The encoding that a file's first bytes (or all of them) show: a byte-order mark; well-formed UTF-8 that
// holds a character beyond ASCII (Japanese text in Shift-JIS is next to never well-formed UTF-8), where a
// sequence cut off at the end of head is no fault, be it the end of the bytes looked at or of the file;
// UTF-16 by the NUL bytes of its ASCII characters, all on even or all on odd offsets; else Shift-JIS.
EncodingGuess GuessEncoding(std::string_view head);

// The encoding that a byte-order mark or the NUL bytes of UTF-16 show, as GuessEncoding takes them; none
// where the bytes show neither (and are UTF-8 or Shift-JIS).
std::optional<EncodingGuess> MarkedEncoding(std::string_view head);

// Text in UTF-8 or UTF-16 turned into Shift-JIS, fed in pieces of any size; a byte-order mark at the
// start is dropped. ☗ ☖ become ▲ △, and characters that code page 932 has under another code point
// (〜 ‖ − ¢ £ ¬ —) are taken as those; a character that Shift-JIS still lacks, and a byte or sequence
// that is no character, becomes 〓 and is counted.
class ShiftJisConverter {
public:
    explicit ShiftJisConverter(TextEncoding from) : from_(from) {}
    void Convert(std::string_view bytes, std::string& out);
    // Convert, for text in UTF-8 that may be none: false at the first byte or sequence that is no UTF-8
    // (one cut off at the end of the bytes is no fault), the converter and out then of no more use. Text
    // whose conversion is true and holds a character beyond ASCII (BeyondAscii) is the text that
    // GuessEncoding takes for UTF-8.
    bool ConvertUtf8(std::string_view bytes, std::string& out) { return Decode(bytes, false, out, true); }
    bool BeyondAscii() const { return beyondAscii_; }
    // A sequence cut off by the end of the text is one character that is not there: 〓.
    void Finish(std::string& out);
    int Unmapped() const { return unmapped_; }

private:
    bool Decode(std::string_view bytes, bool last, std::string& out, bool wellFormed = false);

    TextEncoding from_;
    bool started_ = false, beyondAscii_ = false;
    std::string carry_;  // bytes of a character that the next piece completes
    char32_t highSurrogate_ = 0;
    int unmapped_ = 0;
};

}  // namespace kumiban
