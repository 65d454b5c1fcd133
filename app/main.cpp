#include <csignal>
#include <optional>

#include "app/kumiban_app.h"
#include "app/start_up.h"

int main(int argc, char** argv) {
    // A write past the file size limit (ulimit -f) then fails and is reported as a write error, and the
    // run leaves the outputs as they were, instead of ending the program with its temporary files left.
    std::signal(SIGXFSZ, SIG_IGN);
    if (const std::optional<int> status = TakeHelpOrVersion(argc, argv)) return *status;
    if (const std::string missing = MissingDisplay(argc, argv); !missing.empty()) return NoDisplay(missing);
    std::optional<CKumibanApp> app;
    {
        DisplayStartWatch watch;
        app.emplace(argc, argv);  // takes Qt's own options out of argc and argv
    }
    std::optional<std::string> view;
    if (const std::optional<int> status = TakeArguments(argc, argv, view)) return *status;
    app->InitInstance(view);
    return 0;
}
