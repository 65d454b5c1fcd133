#pragma once
// The words Kumiban adds beside a run's messages (the summary of what was read, the reasons, hints and
// usage errors), in the user's language. The run's own messages ("N件変換しました。", "…が作成出来ません。",
// ...) are the same in every language, and so is the report's JSON.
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
    FilesGaveNoGame,  // {1} files of {2} matched
    GamesNotWritten,  // {1}
    GamesInDoubt,     // {1} games of {2} written
    GamesMended,      // {1}
    FilesUnmapped,    // {1}
    GamesNotStored,   // {1}
    FilesOtherFormat, // {1}
    SummaryJoin,
    SummaryEnd,
    ReportNamesThem,
    ReportOptionNamesThem,
    // The reasons a run gives beside the system's own.
    HeldByAnotherProgram,
    NotARegularFile,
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
    ReportIsKi2,         // {1}
    CannotWriteReport,   // {1} the report, {2} the reason
    DumpTakesOneList,
    ExportNeedsFormat,
    ExportTakesPaths,
    NotAFormat,    // {1}
    NotAnEncoding, // {1}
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
    NotAResult,      // {1}
    NotAPosition,    // {1} the text, {2} what is wrong with it
    NotAUsiMove,     // {1}
    MovesNeeded,
    NoShiftJisText,  // {1} the option, {2} the text
    FromAfterTo,     // {1} the first day, {2} the last
    NotAGameList,    // {1}
    NotAGameNumber,  // {1} the line of standard input, {2} its text
    MergeNeedsPaths,
    OptionTwice,     // {1}
    Merged,          // {1} the games, {2} the game lists, {3} the output
    OutputIsInput,   // {1} the output, {2} the game list it is
    NotAThreadCount, // {1}
    Count
};

// The phrase in the language with its fields in place: "{1}" is the first field, "{2}" the second;
// "{1:one|other}" is "one" when the first field is "1" and "other" otherwise (English counts).
std::string Say(Language language, Phrase phrase, std::initializer_list<std::string_view> fields = {});

// What a run found, as its summary counts it.
struct SummaryCounts {
    std::int64_t filesMatched = 0, filesWithoutGame = 0, gamesWritten = 0, gamesSkipped = 0, gamesInDoubt = 0,
                 gamesMended = 0, filesUnmapped = 0, gamesNotStored = 0, filesOtherFormat = 0;
};
// One sentence (or, in Japanese, a few) of what a run did not read as written; empty when all was.
std::string SummaryOf(Language language, const SummaryCounts& counts);

// A reason a run gives (RunOutcome::reason) in the language: Kumiban's own reasons are written in
// English by the run and put into the language here; the system's texts pass as they are, since they
// follow the user's locale already.
std::string ReasonIn(Language language, std::string_view reason);

}  // namespace kumiban
