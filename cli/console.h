#pragma once
// The terminal as kumiban-cli meets it: its two output streams, and the keys and signals that ask a
// run to stop. One implementation for POSIX (console_posix.cpp), one for Win32 (console_win32.cpp).
#include <memory>
#include <string>
#include <string_view>

#include "convert/batch_run.h"

namespace kumiban::cli {

// UTF-8 text on standard output or standard error. POSIX writes the bytes as they are; Windows shows
// the text itself on a console, whatever its code page, and writes it to a pipe or file as the ANSI
// code page's bytes (a character the code page lacks as \xHH of its UTF-8 bytes).
void WriteOut(std::string_view utf8);
void WriteErr(std::string_view utf8);

// An argument of the command line as UTF-8 text: POSIX gives the terminal's bytes, taken to be UTF-8;
// Windows gives the ANSI code page's, which are converted.
std::string ArgumentAsUtf8(std::string_view argument);

// After the last output: false, with the system's reason, when standard output could not be written.
bool FinishOutput(std::string& reason);

// Whether a path names a stream that is opened to be written and never replaced: a FIFO, a socket, a
// terminal or another device (a link to one included).
bool IsStream(std::string_view path);

// The lines of a report for a stream, kept until they can be written out, in a file of the system's
// temporary folder that goes with the program however it ends (POSIX: one without a name).
class ReportSpool final : public ReportLines {
public:
    ReportSpool();
    ~ReportSpool() override;
    ReportSpool(const ReportSpool&) = delete;
    ReportSpool& operator=(const ReportSpool&) = delete;

    SystemError Add(std::string_view text) override;
    // What was added, to standard output ("-") or to the stream at path, opened only now: as its bytes
    // to a file, pipe or device (the report's JSON is UTF-8 on every system), as text on a console.
    SystemError WriteTo(const std::string& path);

    struct Native;

private:
    std::unique_ptr<Native> native_;
};

// Once, before any command: a write past a limit of file size (ulimit -f) fails as a write does, with
// the reason, instead of ending the program (POSIX: SIGXFSZ ignored).
void TakeFileSizeLimitsAsErrors();

// For as long as it lives, an interruption (Ctrl-C; SIGTERM and SIGHUP on POSIX; closing the console
// window, logging off and shutting down on Windows) asks the run to stop. Interrupted() is the exit
// status it calls for: 128 + the signal's number, 0 when nothing interrupted.
class StopOnInterrupt {
public:
    explicit StopOnInterrupt(RunControl& control);
    ~StopOnInterrupt();
    StopOnInterrupt(const StopOnInterrupt&) = delete;
    StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;

    static int Interrupted();
};

}  // namespace kumiban::cli
