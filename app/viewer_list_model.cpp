#include "app/viewer_list_model.h"

#include <algorithm>

#include "app/viewer_text.h"
#include "export/game.h"

CGameListModel::CGameListModel(DialogLanguage language, QObject* parent)
    : QAbstractTableModel(parent), language_(language) {}

void CGameListModel::SetPair(std::shared_ptr<GamePair> pair) {
    beginResetModel();
    pair_ = std::move(pair);
    pages_.clear();
    used_.clear();
    all_ = true;
    games_ = {};
    plies_ = {};
    endResetModel();
}

void CGameListModel::SetRows(std::vector<std::int32_t> games, std::vector<std::int16_t> plies) {
    beginResetModel();
    all_ = false;
    games_ = std::move(games);
    plies_ = std::move(plies);
    endResetModel();
}

void CGameListModel::ShowAll() {
    beginResetModel();
    all_ = true;
    games_ = {};
    plies_ = {};
    endResetModel();
}

int CGameListModel::RowOf(std::int64_t game) const {
    if (all_) return game >= 0 && game < rowCount() ? int(game) : -1;
    const auto at = std::find(games_.begin(), games_.end(), game);
    return at == games_.end() ? -1 : int(at - games_.begin());
}

const CGameListModel::Page* CGameListModel::PageOf(std::int64_t game) const {
    const std::int64_t first = game / kPage * kPage;
    if (auto at = pages_.find(first); at != pages_.end()) {
        used_.splice(used_.begin(), used_, at->second.used);
        return &at->second;
    }
    const std::int64_t n = std::min<std::int64_t>(kPage, pair_->Count() - first);
    Page page{};
    std::vector<kumiban::MoveBlock> blocks(static_cast<std::size_t>(n));
    if (!pair_->ReadEntries(first, n, page.entries.data(), error_) ||
        !pair_->ReadBlocks(first, n, blocks.data(), error_))
        return nullptr;
    for (std::size_t i = 0; i < blocks.size(); ++i) page.moves[i] = std::int16_t(kumiban::StoredMoveCount(blocks[i]));
    if (pages_.size() >= kPagesKept) {
        pages_.erase(used_.back());
        used_.pop_back();
    }
    used_.push_front(first);
    page.used = used_.begin();
    return &pages_.emplace(first, page).first->second;
}

bool CGameListModel::EntryOf(std::int64_t game, kumiban::GameEntryBytes& entry, int& moves) const {
    if (!pair_ || game < 0 || game >= pair_->Count()) return false;
    const Page* page = PageOf(game);
    if (!page) return false;
    entry = page->entries[std::size_t(game % kPage)];
    moves = page->moves[std::size_t(game % kPage)];
    return true;
}

int CGameListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !pair_) return 0;
    return all_ ? pair_->Count() : int(games_.size());
}

int CGameListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns; }

QVariant CGameListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole) {
        const bool number = index.column() == Number || index.column() == Moves;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role != Qt::DisplayRole) return {};
    const std::int64_t game = GameAt(index.row());
    kumiban::GameEntryBytes bytes;
    int moves = 0;
    if (!EntryOf(game, bytes, moves)) {
        if (index.column() == Number) emit const_cast<CGameListModel*>(this)->readFailed();
        return index.column() == Number ? QVariant(qlonglong(game + 1)) : QVariant(QStringLiteral("?"));
    }
    const kumiban::GameEntry entry = kumiban::ReadGameEntry(bytes);
    switch (index.column()) {
        case Number: return qlonglong(game + 1);
        case Date: return QString::fromStdString(kumiban::DateText(entry));
        case First: return PlayerName(entry.firstName);
        case Second: return PlayerName(entry.secondName);
        case Result:
            if (entry.result == 1) return TextOf(ViewerText::FirstWon, language_);
            if (entry.result == 2) return TextOf(ViewerText::SecondWon, language_);
            return entry.result == 0 ? QString() : QString::number(entry.result);
        case Moves: return moves;
    }
    return {};
}

QVariant CGameListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static constexpr ViewerText kHeaders[Columns] = {ViewerText::NumberColumn, ViewerText::DateColumn,
                                                     ViewerText::FirstColumn,  ViewerText::SecondColumn,
                                                     ViewerText::ResultColumn, ViewerText::MovesColumn};
    return TextOf(kHeaders[section], language_);
}

void CGameListModel::sort(int column, Qt::SortOrder order) { emit sortRequested(column, order); }
