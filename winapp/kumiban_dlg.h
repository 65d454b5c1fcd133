#pragma once
// The main dialog: the KI2 pattern and the output path, remembered in the settings, and the game state
// that every conversion run works on for as long as the dialog lives. A run goes on a thread of its
// own, so that the dialog keeps answering; a run that takes long shows a progress dialog with 中止.
#include <string>

#include "convert/game_state.h"
#include "convert/run_report.h"
#include "winapp/conversion_thread.h"
#include "winapp/modal_dialog.h"

class CKumibanApp;
class CProgressDlg;

class CKumibanDlg : public ModalDialog {
public:
    explicit CKumibanDlg(CKumibanApp& app);
    ~CKumibanDlg() override;

    const kumiban::GameState& State() const { return state_; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange& exchange) override;
    // EXIT, Escape and the close command: during a run, they stop it and end the dialog once it has ended.
    void OnCancel() override;
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
    void OnSysCommand(UINT id, LPARAM lParam, bool& handled);
    bool OnPaint();
    HCURSOR OnQueryDragIcon() const { return icon_; }
    void OnBrowseKi2();
    void OnBrowseOutput();
    void OnConvert();
    void OnLenient();
    void OnShowProgress();
    void OnRunEnded();
    void FinishRun();
    void ShowOutcome(const kumiban::RunOutcome& outcome, const kumiban::RunReport& report);

    CKumibanApp& app_;
    HICON icon_;
    HICON smallIcon_;
    std::string ki2Path_;  // ANSI code page bytes, as the engine takes them
    std::string outputPath_;
    bool lenient_ = false;  // the system menu's item, remembered in section Options
    kumiban::GameState state_;
    const std::string section_ = "File";

    ConversionThread conversion_{state_};
    kumiban::RunOptions runOptions_;    // of the run that is on, or was last; in the language of the code page
    bool running_ = false;              // from a convert press until its run's end has been taken
    bool runEnded_ = false;             // the run's thread has said so
    bool closing_ = false;              // the dialog ends when the run has
    CProgressDlg* progress_ = nullptr;  // while it shows
};
