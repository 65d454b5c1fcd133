#pragma once
// What a run asks of the system for its reading threads.
#include "convert/platform.h"

namespace kumiban {

// The cores this process may run on (at least 1): its affinity, where the system says.
int UsableCores();

// Gives the calling thread a table of open files of its own, holding only the standard three and the
// folder's, so that threads that open and close many files at once do not all wait on the process's
// one table (Linux; elsewhere nothing changes). What the thread opens then is its own: it closes it
// itself, and the table goes when the thread ends.
void TakeOwnFileTable(const Folder& folder);

}  // namespace kumiban
