#include "app/start_up.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "kumiban_version.h"

namespace {

constexpr std::string_view kVersion = "kumiban " KUMIBAN_VERSION "\n";

constexpr std::string_view kHelp = R"(Usage: kumiban [--help | --version | --view GAMELIST]

Opens the Kumiban dialog, which converts KI2 game records (Shift-JIS text) into the 組盤 format: the
KI2 files that a pattern names (a path whose last component may hold * and ?) become one game list
file (NAME.mix) and its move file beside it (NAME.mKF). Type or browse (...) the pattern and the
output path, then press KI2--->組盤形式 or Enter; a message box reports the run, with the system's
reason under a failure and what the run report noted; its 詳細… (Details…) button shows the notes in
a window, whose 保存… (Save…) writes the report as JSON Lines (as kumiban-cli convert --report). A run
that takes longer than half a second shows its progress (files done of files found); 中止 or Escape
stops it, and nothing is written. EXIT, Escape or the window's close button end the dialog, also
during a run, which they stop first. F1 or the context menu (right click, the Menu key, Shift+F10)
shows the version; the menu's ほかの書式の棋譜も読む also reads the forms that --lenient reads.
The menu's 棋譜を見る(&V)... opens a game list file in the game viewer, and so does the button
棋譜を見る (View the games) in the message box after a run that converted games, on its output.
The texts beside the dialog's own are Japanese under a Japanese locale, English under any other.
The two paths are remembered in $XDG_CONFIG_HOME/朔舎/kumiban.conf (~/.config/朔舎/kumiban.conf).
For conversions in a terminal or a script, use kumiban-cli.

The dialog needs a display: DISPLAY (X11) or WAYLAND_DISPLAY, or a Qt platform named by
QT_QPA_PLATFORM or -platform (offscreen draws on none). Qt's standard options, such as -platform
NAME and -style NAME, are accepted.

The game viewer (kumiban --view GAMELIST, or from the dialog) lists the games of a game list file
and its move file: number, date, players, result and moves, sorted by any column, filtered by a
part of a player's name or by the position on the board (この局面の棋譜: the games that reach it, in
any order of moves), with the selected game's board and its moves in KIF notation. ←/→, Home/End,
the mouse wheel over the board and clicks in the move list step through the game; Ctrl+C copies the
position as SFEN; Ctrl+S exports the game as KIF, KI2 or CSA, as kumiban-cli export writes it. A
move that cannot be played is flagged with ? and its reason, and the board stops before it.

Options:
  -h, --help        show this help and exit
  --version         show the version and exit
  --view GAMELIST   show the games of GAMELIST (NAME.mix and NAME.mKF) in the viewer,
                    without the dialog

Exit status: 0 when the dialog or the viewer ends, 1 when no display can be opened, 2 on a usage
error.
)";

int Print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

int UsageError(const std::string& message) {
    std::fprintf(stderr, "kumiban: %s\nTry 'kumiban --help' for more information.\n", message.c_str());
    return 2;
}

bool IsSet(const char* name) { return !qEnvironmentVariableIsEmpty(name); }

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> held;

bool FromWindowSystem(const QMessageLogContext& context) {
    return context.category && QByteArrayView(context.category).startsWith("qt.qpa");
}

// Qt tells why each platform it tried did not start in warnings of its own categories, then gives up
// with a fatal message: those warnings, on one line, are the reason to give.
void WatchStart(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        QStringList reasons;
        for (const HeldMessage& message : held) reasons << message.text.trimmed();
        if (reasons.isEmpty()) reasons << text.section(QLatin1Char('\n'), 0, 0);
        std::_Exit(NoDisplay(reasons.join(QStringLiteral("; ")).toStdString()));
    }
    if (FromWindowSystem(context)) held.push_back({type, context.category, text});
    else previousHandler(type, context, text);
}

}  // namespace

std::optional<int> TakeHelpOrVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") return Print(kHelp);
        if (arg == "--version") return Print(kVersion);
    }
    return std::nullopt;
}

std::optional<int> TakeArguments(int argc, char** argv, std::optional<std::string>& view) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--view" || arg.starts_with("--view=")) {
            if (view) return UsageError("--view given twice");
            if (arg != "--view") view = arg.substr(7);
            else if (i + 1 < argc) view = argv[++i];
            else return UsageError("option '--view' needs a game list file");
            if (view->empty()) return UsageError("option '--view' needs a game list file");
            continue;
        }
        return UsageError((arg.starts_with('-') ? "unrecognized option '" : "unexpected argument '") + arg + "'");
    }
    return std::nullopt;
}

std::string MissingDisplay(int argc, char** argv) {
    if (IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")) return {};
    for (int i = 1; i + 1 < argc; ++i)  // Qt takes its options with one dash or two
        if (std::string_view(argv[i]) == "-platform" || std::string_view(argv[i]) == "--platform") return {};
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

int NoDisplay(const std::string& reason) {
    std::fprintf(stderr, "kumiban: no display can be opened: %s\n", reason.c_str());
    return 1;
}

DisplayStartWatch::DisplayStartWatch() { previousHandler = qInstallMessageHandler(WatchStart); }

DisplayStartWatch::~DisplayStartWatch() {
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        previousHandler(message.type, context, message.text);
    }
    held.clear();
}
