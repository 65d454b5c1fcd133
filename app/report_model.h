#pragma once
// A run report as a table: a row for each line of its details (a file that gave no game, characters that
// Shift-JIS lacks, a note on a game, a move in doubt or taken other than written, moves left out), with
// the file, the game's number in the game list, the move's number, the move as written and the note, in
// the dialog's language.
#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include "app/dialog_language.h"
#include "convert/run_report.h"

class CReportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { File, Game, Ply, Move, Note, Columns };

    explicit CReportModel(DialogLanguage language, QObject* parent = nullptr);

    void SetReport(const kumiban::RunReport& report);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const DialogLanguage language_;
    std::vector<kumiban::ReportLine> rows_;
};
