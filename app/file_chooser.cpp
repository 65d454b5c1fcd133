#include "app/file_chooser.h"

#include <QFileDialog>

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
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}
