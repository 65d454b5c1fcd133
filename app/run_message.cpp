#include "app/run_message.h"

#include <QStringList>

namespace {

// A run that began to write and did not convert leaves the outputs as they were; its report speaks of
// games that were never written.
bool EndedUnwritten(kumiban::RunStatus status) {
    using kumiban::RunStatus;
    return status == RunStatus::Cancelled || status == RunStatus::CannotWrite || status == RunStatus::CannotRead ||
           status == RunStatus::OutOfMemory;
}

}  // namespace

RunMessage MessageOfRun(const kumiban::RunOutcome& outcome, const kumiban::RunReport& report, DialogLanguage language) {
    RunMessage message;
    message.text = QString::fromStdString(outcome.message);
    if (outcome.converted()) {
        message.informative = QString::fromStdString(kumiban::ReportSummary(report, language));
        message.details = report.Noted() && !report.files.empty();
        return message;
    }
    QStringList lines;
    if (!outcome.reason.empty()) lines << QString::fromStdString(outcome.reason);
    if (EndedUnwritten(outcome.status)) lines << TextOf(DialogText::NothingWritten, language);
    message.informative = lines.join(QLatin1Char('\n'));
    return message;
}
