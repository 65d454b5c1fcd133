#pragma once
// The language of what the dialog and its windows say beside their fixed texts (what a run left
// unwritten, the run's summary and reasons, the report window): Japanese under a Japanese locale, English
// under any other. The application chooses it once, from the system's locale, and hands it to its
// windows and to the run; it is the engine's own, so that both speak the same.
#include <QString>

#include "convert/language.h"

class QLocale;

using DialogLanguage = kumiban::Language;

// The language of the locale's first language for messages.
DialogLanguage LanguageOf(const QLocale& locale);

enum class DialogText {
    NothingWritten,  // under the message of a run that ended without converting
    DetailsButton,   // in the run's message box: opens the report window
    ReportTitle,
    FileColumn,
    GameColumn,
    PlyColumn,
    MoveColumn,
    NoteColumn,
    SaveButton,
    CloseButton,
    SaveTitle,    // of the file dialog that 保存… opens
    ReportFiles,  // its filter for JSON Lines files
    CannotSave,   // %1: the path
    Count
};

QString TextOf(DialogText text, DialogLanguage language);
