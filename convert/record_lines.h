#pragma once
// The reader of one record format, fed a file's lines as Shift-JIS text (convert/lenient_reader.h).
#include <string_view>

namespace kumiban {

class RecordLines {
public:
    // A line without its line end; its text ends at its first NUL.
    virtual void ReadLine(std::string_view line) = 0;
    // The end of the file: the last game is handed on.
    virtual void Finish() = 0;

protected:
    ~RecordLines() = default;
};

}  // namespace kumiban
