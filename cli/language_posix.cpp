// The user's language on POSIX: the locale's name, LC_ALL first, then LC_MESSAGES, then LANG.
#include <libintl.h>

#include <clocale>
#include <cstdlib>

#include "cli/command.h"

namespace kumiban::cli {

const Phrase kQuoteHint = Phrase::QuoteHintShell;

Language UserLanguage() {
    static const Language language = [] {
        // The system's reasons (strerror) in the same language, as UTF-8 whatever the character type
        // (which stays "C", so that nothing else of the program changes).
        if (std::setlocale(LC_MESSAGES, "")) bind_textdomain_codeset("libc", "UTF-8");
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
            if (const char* value = std::getenv(name); value && *value) return LanguageOfLocale(value);
        return Language::English;
    }();
    return language;
}

}  // namespace kumiban::cli
