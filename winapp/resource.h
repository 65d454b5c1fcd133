#pragma once
// Ids shared by kumiban.rc and the code.
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_KUMIBAN_DIALOG 102
#define IDS_LENIENT 103
#define IDR_MAINFRAME 128
#define IDD_PROGRESS 129
#define IDD_DETAILS 130

#define IDC_KI2 1000
#define IDC_BROWSE_KI2 1001
#define IDC_OUTPUT 1002
#define IDC_BROWSE_OUTPUT 1003
#define IDC_PROGRESS_TEXT 1010
#define IDC_PROGRESS_BAR 1011
#define IDC_PROGRESS_COUNT 1012
#define IDC_DETAILS_TEXT 1020
#define IDC_DETAILS_COPY 1021

// The items the program adds to the system menu; system commands keep their low four bits free.
#define IDM_ABOUTBOX 0x0010
#define IDM_LENIENT 0x0020

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
