#pragma once
// What the message box after a run says: the run's own message, and under it the system's reason
// behind a failure, that nothing was written when the run did not convert, or what the report noted.
#include <QString>

#include "app/dialog_language.h"
#include "convert/batch_run.h"
#include "convert/run_report.h"

struct RunMessage {
    QString text;          // the run's message
    QString informative;   // under it; empty when there is nothing to add
    bool details = false;  // the report names files: the report window has lines to show
};

RunMessage MessageOfRun(const kumiban::RunOutcome& outcome, const kumiban::RunReport& report, DialogLanguage language);
