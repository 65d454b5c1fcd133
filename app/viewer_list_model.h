#pragma once
// The games of the pair the viewer shows, as a table: number, date, first player, second player,
// result and moves. Rows are the games in their order, or the games a search gave, in the order it
// gave them; entries are read when a row is shown, a page of games at a time, and only the last pages
// read are kept, so that a list of a million games opens at once and takes little memory.
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QAbstractTableModel>

#include "app/dialog_language.h"
#include "app/viewer_pair.h"

class CGameListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Date, First, Second, Result, Moves, Columns };

    explicit CGameListModel(DialogLanguage language, QObject* parent = nullptr);

    // Every game of the pair, in order; null for none.
    void SetPair(std::shared_ptr<GamePair> pair);
    // The games (from 0) a search found, in its order, with the ply at which each stands on the
    // position it looked for (empty when it looked for none).
    void SetRows(std::vector<std::int32_t> games, std::vector<std::int16_t> plies);
    void ShowAll();
    bool ShowsAll() const { return all_; }

    std::int64_t GameAt(int row) const { return all_ ? row : games_[std::size_t(row)]; }
    int PlyAt(int row) const { return plies_.empty() ? -1 : plies_[std::size_t(row)]; }
    int RowOf(std::int64_t game) const;  // -1 when the list does not show it

    // The entry and stored moves of a game; false when it cannot be read (the reason in LastError).
    bool EntryOf(std::int64_t game, kumiban::GameEntryBytes& entry, int& moves) const;
    const std::string& LastError() const { return error_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The order is a search of its own: asks for it, and the rows change when it is done.
    void sort(int column, Qt::SortOrder order) override;

signals:
    void sortRequested(int column, Qt::SortOrder order);
    void readFailed();

private:
    static constexpr int kPage = 64;  // games read at once
    static constexpr int kPagesKept = 128;
    struct Page {
        std::array<kumiban::GameEntryBytes, kPage> entries;
        std::array<std::int16_t, kPage> moves;
        std::list<std::int64_t>::iterator used;
    };
    const Page* PageOf(std::int64_t game) const;

    const DialogLanguage language_;
    std::shared_ptr<GamePair> pair_;
    bool all_ = true;
    std::vector<std::int32_t> games_;
    std::vector<std::int16_t> plies_;
    mutable std::unordered_map<std::int64_t, Page> pages_;
    mutable std::list<std::int64_t> used_;  // pages, the last used first
    mutable std::string error_;
};
