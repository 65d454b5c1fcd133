#pragma once
// The application: start-up names the settings' key and runs the main dialog once.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "winapp/batch_run_call.h"
#include "winapp/profile.h"

class CKumibanApp {
public:
    // run: the batch conversion the dialog's convert button starts.
    explicit CKumibanApp(BatchRunCall run) : run_(std::move(run)) {}

    // Runs the dialog until it ends; false, as nothing is left to run after it.
    bool InitInstance();

    // Settings from then on under HKEY_CURRENT_USER\Software\<company>\<the application's name>.
    void SetRegistryKey(std::string_view company);
    std::string GetProfileString(std::string_view section, std::string_view entry) const;
    void WriteProfileString(std::string_view section, std::string_view entry, std::string_view value) const;
    int GetProfileInt(std::string_view section, std::string_view entry, int fallback) const;
    void WriteProfileInt(std::string_view section, std::string_view entry, int value) const;

    const BatchRunCall& BatchRun() const { return run_; }

private:
    BatchRunCall run_;
    std::optional<Profile> profile_;
};
