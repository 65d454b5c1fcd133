#include "winapp/field_limit.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "winapp/modal_dialog.h"

namespace {

constexpr UINT_PTR kLimitId = 0x4B42;  // one subclass a field, whatever the limit

// The messages through which an edit field takes text from the user: keys (Ctrl+V, Shift+Insert), the
// paste and undo commands, its context menu, and the input method's results.
bool TakesUserText(UINT message) {
    switch (message) {
        case WM_CHAR:
        case WM_KEYDOWN:
        case WM_PASTE:
        case WM_UNDO:
        case EM_UNDO:
        case WM_CONTEXTMENU:
        case WM_IME_CHAR:
        case WM_IME_COMPOSITION:
        case WM_IME_ENDCOMPOSITION: return true;
        default: return false;
    }
}

bool InsidePair(const std::wstring& text, std::size_t at) {
    return at > 0 && at < text.size() && IS_HIGH_SURROGATE(text[at - 1]) && IS_LOW_SURROGATE(text[at]);
}

// Of the text the field took (between what stayed the same before and after it), the part past the limit
// goes; the caret stays behind what is left of it.
void CutToLimit(HWND edit, const std::wstring& before, const std::wstring& after, int maxBytes) {
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t head = std::mismatch(before.begin(), before.begin() + shorter, after.begin()).first - before.begin();
    while (head > 0 && InsidePair(after, head)) --head;
    std::size_t tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
    while (tail > 0 && InsidePair(after, after.size() - tail)) --tail;
    const std::size_t end = after.size() - tail;
    const int kept =
        AnsiBytes(after.data(), static_cast<int>(head)) + AnsiBytes(after.data() + end, static_cast<int>(tail));
    std::size_t fits = head;
    for (std::size_t next = head; next < end; fits = next) {
        next += InsidePair(after, next + 1) ? 2 : 1;
        if (kept + AnsiBytes(after.data() + head, static_cast<int>(next - head)) > maxBytes) break;
    }
    SendMessageW(edit, EM_SETSEL, fits, end);
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    MessageBeep(MB_OK);
}

LRESULT CALLBACK LimitProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR maxBytes) {
    if (message == WM_NCDESTROY) RemoveWindowSubclass(edit, LimitProc, kLimitId);
    if (!TakesUserText(message)) return DefSubclassProc(edit, message, wParam, lParam);
    const std::wstring before = WindowText(edit);
    const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
    const std::wstring after = WindowText(edit);
    const int limit = static_cast<int>(maxBytes);
    const int grown = AnsiBytes(after.data(), static_cast<int>(after.size()));
    if (after != before && grown > limit && grown > AnsiBytes(before.data(), static_cast<int>(before.size())))
        CutToLimit(edit, before, after, limit);
    return result;
}

}  // namespace

int AnsiBytes(const wchar_t* text, int size) {
    return size > 0 ? WideCharToMultiByte(CP_ACP, 0, text, size, nullptr, 0, nullptr, nullptr) : 0;
}

void LimitTypedBytes(HWND edit, int maxBytes) {
    SetWindowSubclass(edit, LimitProc, kLimitId, static_cast<DWORD_PTR>(maxBytes));
}
