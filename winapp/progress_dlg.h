#pragma once
// The progress of a long run: files done of files found, and 中止. 中止, Escape and the close command ask
// the run to stop and close the dialog at once; the run then comes to its end on its own.
#include "winapp/conversion_thread.h"
#include "winapp/modal_dialog.h"
#include "winapp/resource.h"

class CProgressDlg : public ModalDialog {
public:
    explicit CProgressDlg(ConversionThread& run) : ModalDialog(IDD_PROGRESS), run_(run) {}

    // The run has ended: the dialog goes.
    void Close() { EndDialog(IDOK); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}  // only the run's end closes it, or 中止
    void OnCancel() override;
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
    void ShowProgress();

    ConversionThread& run_;
    std::size_t found_ = SIZE_MAX, done_ = SIZE_MAX;  // as shown
};
