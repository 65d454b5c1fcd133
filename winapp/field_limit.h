#pragma once
// Keeps what the user types, pastes or composes into an edit field within a number of bytes of the ANSI
// code page, the bytes the program takes from it: of a text that would grow past the limit, the part
// that fits is kept. A text the program sets is left whole (the exchange's check warns of it).
#include <windows.h>

void LimitTypedBytes(HWND edit, int maxBytes);

// The field's text as the ANSI code page's bytes: how many.
int AnsiBytes(const wchar_t* text, int size);
