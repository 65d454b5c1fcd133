#pragma once
// A modal dialog made from a dialog template of the executable's resources: one object a window, its
// messages handed to the object, and the exchange between edit fields and the object's strings.
#include <windows.h>

#include <string>

// One exchange between a dialog's edit fields and strings, in one direction. A failed check ends it:
// the fields after the failing one are not exchanged.
class DataExchange {
public:
    DataExchange(HWND dialog, bool saveAndValidate) : dialog_(dialog), save_(saveAndValidate) {}

    bool saving() const { return save_; }
    bool failed() const { return failed_; }

    // The field's text, as the ANSI code page's bytes, into value; or value into the field.
    void Text(int id, std::string& value);
    // After Text: taking a value of more than maxChars bytes warns, selects the field's text and fails;
    // otherwise the field takes no more than maxChars bytes of the ANSI code page from the user.
    void MaxChars(const std::string& value, int maxChars);

private:
    HWND dialog_;
    bool save_;
    bool failed_ = false;
    int lastField_ = 0;
};

class ModalDialog {
public:
    explicit ModalDialog(int templateId) : templateId_(templateId) {}
    virtual ~ModalDialog() = default;
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // Shows the dialog and returns the result it ended with (-1 when it could not be made).
    INT_PTR DoModal(HWND owner);
    HWND hwnd() const { return hwnd_; }

protected:
    // Fills the fields from the strings. True: the dialog manager gives the first tab stop the focus.
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(DataExchange&) {}
    // IDOK: takes the fields and ends the dialog; IDCANCEL (also Escape and the close command): ends it.
    virtual void OnOK();
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // A message the dialog takes itself: set handled to keep the dialog manager's default from it.
    virtual INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

    // True: from the fields into the strings, false when a check failed; false: from the strings.
    bool UpdateData(bool saveAndValidate = true);
    void EndDialog(INT_PTR result) { ::EndDialog(hwnd_, result); }

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void CenterUnlessMoved(const RECT& before);

    int templateId_;
    HWND hwnd_ = nullptr;
};

// The text of a window, such as an edit field or a control of another program's window.
std::wstring WindowText(HWND window);
// The executable's own string resource, or an empty text.
std::wstring LoadResourceString(UINT id);
// The executable's file name without its extension: the caption of the program's message boxes.
std::wstring ApplicationName();
