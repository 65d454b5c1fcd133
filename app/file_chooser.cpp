#include "app/file_chooser.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace {

// The first suffix of a filter such as "KIF (*.kif)".
QString SuffixOf(const QString& filter) {
    static const QRegularExpression suffix(QStringLiteral("\\*\\.(\\w+)"));
    return suffix.match(filter).captured(1);
}

}  // namespace

QString ChooseFile(QWidget* parent, const FileRequest& request) {
    QFileDialog dialog(parent, request.title, request.initial);
    dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(QString());
    if (request.mode == FileRequest::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    if (request.filter) {
        dialog.selectNameFilter(request.filters.value(*request.filter));
        dialog.setDefaultSuffix(SuffixOf(dialog.selectedNameFilter()));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& filter) { dialog.setDefaultSuffix(SuffixOf(filter)); });
    }
    if (dialog.exec() != QDialog::Accepted) return {};
    if (request.filter) *request.filter = std::max<int>(0, int(request.filters.indexOf(dialog.selectedNameFilter())));
    return dialog.selectedFiles().value(0);
}
