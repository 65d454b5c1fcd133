// The platform layer's own error numbers, the same on every platform.
#include "convert/platform.h"

namespace kumiban {

// No system's own error number is negative.
SystemError NotRegularFileError() { return {-1}; }
SystemError ReplacedError() { return {-2}; }

}  // namespace kumiban
