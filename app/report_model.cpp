#include "app/report_model.h"

#include <string>

namespace {

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace

CReportModel::CReportModel(DialogLanguage language, QObject* parent)
    : QAbstractTableModel(parent), language_(language) {}

void CReportModel::SetReport(const kumiban::RunReport& report) {
    beginResetModel();
    rows_ = kumiban::ReportDetailLines(report, language_);
    endResetModel();
}

int CReportModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int CReportModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns; }

QVariant CReportModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const kumiban::ReportLine& row = rows_[std::size_t(index.row())];
    const bool number = index.column() == Game || index.column() == Ply;
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
        case File: return Utf8(row.file);
        case Game: return row.game ? QVariant(row.game) : QVariant();
        case Ply: return row.ply ? QVariant(row.ply) : QVariant();
        case Move: return Utf8(row.move);
        case Note: return Utf8(row.note);
    }
    return {};
}

QVariant CReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static constexpr DialogText kHeaders[Columns] = {DialogText::FileColumn, DialogText::GameColumn,
                                                     DialogText::PlyColumn, DialogText::MoveColumn,
                                                     DialogText::NoteColumn};
    return section >= 0 && section < Columns ? TextOf(kHeaders[section], language_) : QVariant();
}
