#pragma once
// What the program settles before and while its application object is made: the command line, and a
// display to open, with a plain message and exit status in place of the window system's abort.
#include <optional>
#include <string>

// Before the application object: the exit status when the command line asks for --help or --version,
// which print on standard output (0).
std::optional<int> TakeHelpOrVersion(int argc, char** argv);

// After the application object has taken Qt's own options out of the command line: the game list file
// to show in the viewer in `view` (--view GAMELIST), and the exit status of a usage error on standard
// error (2) when anything else is left.
std::optional<int> TakeArguments(int argc, char** argv, std::optional<std::string>& view);

// Why no display can be opened, as the environment and a -platform option tell it; empty when one
// may be.
std::string MissingDisplay(int argc, char** argv);

// Prints "kumiban: no display can be opened: REASON" on standard error; the exit status, 1.
int NoDisplay(const std::string& reason);

// For its lifetime, a window system that cannot start ends the program through NoDisplay. Its own
// warnings are held back meanwhile and let through once it has started.
class DisplayStartWatch {
public:
    DisplayStartWatch();
    ~DisplayStartWatch();
    DisplayStartWatch(const DisplayStartWatch&) = delete;
    DisplayStartWatch& operator=(const DisplayStartWatch&) = delete;
};
