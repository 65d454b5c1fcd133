#include "app/report_dlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

CReportDlg::CReportDlg(DialogLanguage language, QWidget* parent) : QDialog(parent, Qt::Window), model_(language) {
    setWindowTitle(TextOf(DialogText::ReportTitle, language));
    setSizeGripEnabled(true);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summaryLabel"));
    summary_->setWordWrap(true);
    summary_->setTextFormat(Qt::PlainText);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    sorted_.setSourceModel(&model_);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("reportTable"));
    table_->setModel(&sorted_);
    table_->setSortingEnabled(true);
    table_->sortByColumn(-1, Qt::AscendingOrder);  // the report's own order until a header is clicked
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() * 3 / 2);
    table_->horizontalHeader()->setStretchLastSection(true);
    const QFontMetrics metrics(font());
    const int widths[CReportModel::Note] = {16, 5, 5, 10};  // in characters, the note taking the rest
    for (int column = 0; column < CReportModel::Note; ++column)
        table_->setColumnWidth(column, metrics.averageCharWidth() * widths[column] + metrics.height());

    save_ = new QPushButton(TextOf(DialogText::SaveButton, language), this);
    save_->setObjectName(QStringLiteral("saveButton"));
    save_->setAutoDefault(false);
    close_ = new QPushButton(TextOf(DialogText::CloseButton, language), this);
    close_->setObjectName(QStringLiteral("closeButton"));
    close_->setAutoDefault(false);
    connect(save_, &QPushButton::clicked, this, &CReportDlg::saveRequested);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    resize(metrics.averageCharWidth() * 140, metrics.height() * 30);
}

void CReportDlg::SetReport(const QString& summary, kumiban::RunReport report) {
    report_ = std::move(report);
    summary_->setText(summary);
    model_.SetReport(report_);
    table_->sortByColumn(-1, Qt::AscendingOrder);
    table_->scrollToTop();
}
