#pragma once
// The report of a run in a window of its own, beside the dialog: the summary, then a row for each
// thing the report notes, sortable by any column; 保存… asks for the whole report as JSON Lines (the
// file that kumiban-cli convert --report writes). The window keeps the report it shows until it is
// given another.
#include <QDialog>
#include <QSortFilterProxyModel>

#include "app/dialog_language.h"
#include "app/report_model.h"
#include "convert/run_report.h"

class QLabel;
class QPushButton;
class QTableView;

class CReportDlg : public QDialog {
    Q_OBJECT
public:
    CReportDlg(DialogLanguage language, QWidget* parent);

    void SetReport(const QString& summary, kumiban::RunReport report);
    const kumiban::RunReport& Report() const { return report_; }

signals:
    void saveRequested();

private:
    kumiban::RunReport report_;
    CReportModel model_;
    QSortFilterProxyModel sorted_;
    QLabel* summary_ = nullptr;
    QTableView* table_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* close_ = nullptr;
};
