#pragma once
// The lines behind a run's message: the system's reason, and what the run report noted. The window can
// be resized, so that long lines and many of them can be read; コピー puts them all on the clipboard.
#include <string>

#include "winapp/modal_dialog.h"
#include "winapp/resource.h"

class CDetailsDlg : public ModalDialog {
public:
    explicit CDetailsDlg(std::wstring text) : ModalDialog(IDD_DETAILS), text_(std::move(text)) {}

protected:
    BOOL OnInitDialog() override;
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
    void Layout(int width, int height) const;
    void CopyText() const;

    std::wstring text_;  // lines ended by CR LF
    // As the template places them, in pixels: the window, its client area, the text and the buttons.
    SIZE smallest_{}, client_{};
    RECT textAt_{}, copyAt_{}, okAt_{};
};
