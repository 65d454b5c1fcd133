#include "app/report_model.h"

#include <string>

#include "convert/platform.h"

namespace {

using kumiban::GameReport;

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QString Count(int n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

void AddGameRows(std::vector<CReportModel::Row>& rows, const QString& file, const GameReport& game, bool lenient) {
    for (kumiban::GameNote note : kumiban::kGameNotes)
        if (game.notes & note) rows.push_back({file, game.number, 0, {}, Utf8(kumiban::GameNoteText(note, lenient))});
    for (const kumiban::MoveNote& m : game.moveNotes) {
        QStringList why;
        for (kumiban::MoveDoubt doubt : kumiban::kMoveDoubts)
            if (m.doubts & doubt) why << Utf8(kumiban::DoubtText(doubt));
        rows.push_back({file, game.number, m.ply, Utf8(m.text), why.join(QStringLiteral("; "))});
    }
    for (const kumiban::LostMoves& l : game.lost)
        rows.push_back({file, game.number, 0, {},
                        QStringLiteral("%1 not read, %2 (after move %3, %4)")
                            .arg(Count(l.moves, "move", "moves"), Utf8(kumiban::LostText(l.rule)))
                            .arg(l.after)
                            .arg(Count(l.lines, "line", "lines"))});
    if (game.unstored) rows.push_back({file, game.number, 0, {}, Utf8(kumiban::NotStoredText(game.unstored))});
    if (game.carried) rows.push_back({file, game.number, 0, {}, Utf8(kumiban::CarriedLine(game.carried))});
}

}  // namespace

CReportModel::CReportModel(DialogLanguage language, QObject* parent)
    : QAbstractTableModel(parent), language_(language) {}

void CReportModel::SetReport(const kumiban::RunReport& report, bool lenient) {
    beginResetModel();
    rows_.clear();
    for (const kumiban::FileReport& file : report.files) {
        const QString name = QString::fromStdString(kumiban::DisplayName(file.name));
        if (file.Skipped())
            rows_.push_back({name, 0, 0, {}, QStringLiteral("no game: ") + Utf8(kumiban::SkipText(file))});
        if (file.unmapped)
            rows_.push_back({name, 0, 0, {},
                             Count(file.unmapped, "character", "characters") +
                                 QStringLiteral(" that Shift-JIS lacks written 〓")});
        if (!lenient && file.OtherFormat()) rows_.push_back({name, 0, 0, {}, Utf8(kumiban::OtherFormatText(file))});
        for (const GameReport& game : file.games) AddGameRows(rows_, name, game, lenient);
    }
    endResetModel();
}

int CReportModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int CReportModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns; }

QVariant CReportModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const Row& row = rows_[std::size_t(index.row())];
    const bool number = index.column() == Game || index.column() == Ply;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
        case File: return row.file;
        case Game: return row.game ? QVariant(row.game) : QVariant();
        case Ply: return row.ply ? QVariant(row.ply) : QVariant();
        case Move: return row.move;
        case Note: return row.note;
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
