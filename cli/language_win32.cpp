// The user's language on Windows: the ANSI code page, which the system's reasons follow as well.
#include <windows.h>

#include "cli/command.h"

namespace kumiban::cli {

const Phrase kQuoteHint = Phrase::QuoteHintWindows;

Language UserLanguage() {
    static const Language language = LanguageOfCodePage(GetACP());
    return language;
}

}  // namespace kumiban::cli
