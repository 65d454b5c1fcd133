#pragma once
// The message box that ends a run: the run's message, the application's name as caption and one OK
// button. When there are details, it also has a 詳細 button (and F1), which shows them over the box.
#include <windows.h>

#include <string>

void ShowRunMessage(HWND owner, const std::wstring& message, const std::wstring& details);
