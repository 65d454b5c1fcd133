#pragma once
// The words Kumiban adds beside a run's messages (the summary and the lines of what was read, the
// reasons, hints and usage errors), in the user's language. The run's own messages ("N件変換しました。",
// "…が作成出来ません。", ...) are the same in every language, and so is the report's JSON.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kumiban {

enum class Language : std::uint8_t { English, Japanese };

// The language of a locale's name (the first of LC_ALL, LC_MESSAGES and LANG that is set): Japanese
// for "ja..." (ja_JP.UTF-8, ja_JP.eucJP, ja), English for any other.
Language LanguageOfLocale(std::string_view name);
// The language of a Windows ANSI code page: Japanese for 932 (Shift-JIS), English for any other.
Language LanguageOfCodePage(unsigned codePage);

// Each phrase of the table in language.cpp.
enum class Phrase : std::uint8_t {
    // The summary of a run's report: its parts, joined and ended.
    FilesGaveNoGame,   // {1} files of {2} matched
    GamesNotWritten,   // {1}
    GamesInDoubt,      // {1} games of {2} written
    GamesMended,       // {1}
    GamesCut,          // {1}
    GamesEmpty,        // {1}
    GamesNotStored,    // {1}
    FilesUnmapped,     // {1}
    FilesOtherFormat,  // {1}
    PartsJoin,
    PartsEnd,
    ListJoin,  // between the items of a list within a part
    ReportNamesThem,
    ReportOptionNamesThem,
    // The lines of a run's report: a line's place (file, game, move) and its note.
    GameHead,  // {1} the game's number
    UnwrittenGameHead,
    MoveHead,  // {1} the move's number, {2} the move as written
    NoGame,    // {1} why
    NoPermissionToRead,
    PathTooLong,
    NoFirstLine,
    LooksUtf8,
    LooksUtf16,
    NoRecord,
    OnlyHandicaps,
    Unmapped,     // {1} characters
    LooksLike,    // {1} the format
    LooksLikeIn,  // {1} the format, {2} the encoding
    NoSecondLine,
    NoMoves,
    HandicapNotWritten,
    HandicapReplayed,
    MoreGames,
    Unresolved,
    DropNotHeld,
    DragonSecondSearch,
    MendedSource,
    MendedToDrop,
    SourceNotMover,
    NotAsWritten,
    PastSixth,
    OutOfTurn,
    AfterShortLine,
    GoteLine,
    MovesNotRead,  // {1} moves, {2} the rule's words, {3} the moves stored before them, {4} lines
    CutAt256,      // {1} moves, {2} the first of them
    SideLines,
    Comments,
    Times,
    NotStored,  // {1} the parts
    TheDate,
    TheFirstPlayer,
    TheSecondPlayer,
    TheResult,
    Carried,  // {1} the fields
    // The reasons a run gives beside the system's own.
    HeldByAnotherProgram,
    NotARegularFile,
    ReplacedWhileTaken,
    SameFileAs,  // {1} the other path
    SameAsAKi2File,
    NameThePatternMatches,
    OutputOfTheRun,
    MoveFileIsList,
    // The command line.
    SeeHelp,  // {1} "kumiban-cli" or "kumiban-cli COMMAND"
    CommandNeeded,
    UnknownCommand,  // {1}
    UnknownOption,   // {1}
    VersionTakesNoArguments,
    ValueNeeded,  // {1} the option
    DateNeeded,
    NotADate,  // {1}
    ReportFileNeeded,
    ConvertNeedsPaths,
    ConvertPathCount,  // {1} the number of paths given
    OutputIsKi2,       // {1}
    QuoteHintShell,
    QuoteHintWindows,
    ReportIsKi2,        // {1}
    CannotWriteReport,  // {1} the report, {2} the reason
    DumpTakesOneList,
    ExportNeedsFormat,
    ExportTakesPaths,
    NotAFormat,     // {1}
    NotAnEncoding,  // {1}
    NameNotForUsi,
    CannotWriteStdout,  // {1} the reason
    // What an export says of the names it does not write, and at its end.
    ExportNameExists,      // {1} the path
    ExportNameNotRegular,  // {1}
    ExportNameIsInput,     // {1}, {2} the file exported from
    ExportNotWritten,      // {1} games of {2}, {3} their numbers
    ExportNotWhole,        // {1} of {2}, {3}
    ExportStopped,         // {1} games written of {2}
    FindTakesOneList,
    NotAResult,    // {1}
    NotAPosition,  // {1} the text, {2} what is wrong with it
    NotAUsiMove,   // {1}
    MovesNeeded,
    NoShiftJisText,  // {1} the option, {2} the text
    FromAfterTo,     // {1} the first day, {2} the last
    NotAGameList,    // {1}
    NotAGameNumber,  // {1} the line of standard input, {2} its text
    MergeNeedsPaths,
    OptionTwice,      // {1}
    Merged,           // {1} the games, {2} the game lists, {3} the output
    OutputIsInput,    // {1} the output, {2} the game list it is
    NotAThreadCount,  // {1}
    Count
};

// The phrase in the language with its fields in place: "{1}" is the first field, "{2}" the second;
// "{1:one|other}" is "one" when the first field is "1" and "other" otherwise (English counts).
std::string Say(Language language, Phrase phrase, std::initializer_list<std::string_view> fields = {});

}  // namespace kumiban
