#pragma once
// What the game viewer says, in the language the application chose (app/dialog_language.h): its
// labels, menus and messages, and the words that flag a move the rules of the game speak against.
#include <string>

#include <QString>

#include "app/dialog_language.h"
#include "export/replay.h"

enum class ViewerText {
    Title,  // %1: the game list file's name
    NumberColumn,
    DateColumn,
    FirstColumn,
    SecondColumn,
    ResultColumn,
    MovesColumn,
    FirstWon,
    SecondWon,
    NameFilter,  // the label before the field
    NamePlaceholder,
    PositionFilter,  // この局面の棋譜
    AllGames,        // the filter's end
    Cancel,
    Start,  // the move list's row before the first move
    FileMenu,
    OpenItem,
    ExportItem,
    CloseItem,
    EditMenu,
    CopyItem,
    MoveMenu,
    FirstItem,
    BackItem,
    ForwardItem,
    LastItem,
    OpenTitle,  // of the file dialog that 開く… opens
    ListFiles,  // its filter
    ExportTitle,
    KifFiles,
    KifUtf8Files,
    Ki2Files,
    Ki2Utf8Files,
    CsaFiles,
    Opening,          // %1: the path
    CannotOpenList,   // %1: the path
    CannotOpenMoves,  // %1: the move file's path
    DoNotFit,         // %1, %2: the two paths
    CannotRead,       // %1: the path; a read after the files were opened
    CannotExport,     // %1: the path
    Exported,         // %1: the path
    Games,            // %1: the count
    FoundGames,       // %1: found, %2: the count
    Searching,        // %1: games looked at, %2: the count
    SearchCancelled,
    PositionOfPly,  // %1: the ply; the position a filter looks for
    Unplayable,     // %1: the move's number, %2: the move, %3: the reason
    Copied,         // the SFEN copied
    ViewButton,     // in the message box after a run that converted games: the output in the viewer
    Count
};

QString TextOf(ViewerText text, DialogLanguage language);

// The reason the dump gives for a fault (English), or its Japanese words; empty for an unreadable code.
QString ReasonOf(kumiban::Fault fault, DialogLanguage language);
// A whole reason for a fault that makes a move unplayable, as an export's note gives it, in the language.
QString SentenceOf(kumiban::Fault fault, DialogLanguage language);

// A player's name from a game entry (Shift-JIS bytes) as the list and the board show it (export/text.h).
QString PlayerName(const std::string& sjis);
