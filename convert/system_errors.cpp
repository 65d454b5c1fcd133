// The platform layer's own error numbers, the same on every platform, and their words.
#include "convert/platform.h"

namespace kumiban {

// No system's own error number is negative.
SystemError NotRegularFileError() { return {-1}; }
SystemError ReplacedError() { return {-2}; }

std::string DescribeError(SystemError error, Language language) {
    if (error.code == NotRegularFileError().code) return Say(language, Phrase::NotARegularFile);
    if (error.code == ReplacedError().code) return Say(language, Phrase::ReplacedWhileTaken);
    return DescribeError(error);
}

}  // namespace kumiban
