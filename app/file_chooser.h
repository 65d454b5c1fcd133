#pragma once
// The browse dialogs, behind one function so that another can stand in for it.
#include <functional>

#include <QString>
#include <QStringList>

class QWidget;

struct FileRequest {
    enum Mode { Open, Save } mode;
    QString title;
    QString initial;  // the path the dialog starts on
    QStringList filters;
    // Where given, the filter the dialog starts on, and then the one the user chose; a name without a
    // suffix gets the chosen filter's.
    int* filter = nullptr;
};

// The chosen file's full path, or an empty string when the user cancels.
using FileChooser = std::function<QString(QWidget* parent, const FileRequest& request)>;

// Opening takes an existing file only; saving asks before an existing file is replaced. No suffix is added.
QString ChooseFile(QWidget* parent, const FileRequest& request);
