#pragma once
// What the viewer's list shows, worked out on a thread of its own so that the window keeps answering:
// the pair opened (which waits while a run writes it), and the games that meet the filters (the
// engine's search, kumiban::FindGames) in the order of a column. Progress is read while it runs, and a
// cancelled search leaves the list as it was.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QThread>

#include "app/viewer_pair.h"
#include "export/find.h"

// The search itself, behind one function so that another can stand in for it.
using GameFind = std::function<kumiban::FindResult(kumiban::DumpSource& list, kumiban::DumpSource& moves,
                                                   const kumiban::GameQuery& query, const kumiban::FindOptions& options,
                                                   const kumiban::FindHooks& hooks)>;

struct ListRequest {
    std::string open;  // a game list file to open first; empty: the pair given
    std::shared_ptr<GamePair> pair;
    kumiban::GameQuery query;
    int column = 0;  // CGameListModel::Column
    bool descending = false;
    bool none = false;  // a condition that no game can meet

    bool Filters() const;  // whether the query has a condition
};

struct ListAnswer {
    std::shared_ptr<GamePair> pair;
    GamePair::Opened opened;
    bool all = true;  // every game in its order, without a search
    std::vector<std::int32_t> games;
    std::vector<std::int16_t> plies;  // with a position: the first ply at which each game stands on it
    kumiban::FindResult found;
};

class CListSearch : public QThread {
    Q_OBJECT
public:
    explicit CListSearch(QObject* parent = nullptr) : QThread(parent) {}
    ~CListSearch() override;  // cancels a search still on and waits for it

    void SetFind(GameFind find) { find_ = std::move(find); }
    void Start(ListRequest request);
    void Cancel() { cancel_ = true; }
    std::int64_t Done() const { return done_; }
    std::int64_t Count() const { return count_; }
    // Waits for the end and gives the answer.
    ListAnswer TakeAnswer();
    int Started() const { return started_; }  // searches started so far

signals:
    void answered(int search);  // the search that Started() counted, at its end

protected:
    void run() override;

private:
    void Answer();
    void Search();

    GameFind find_ = kumiban::FindGames;
    ListRequest request_;
    ListAnswer answer_;
    int started_ = 0;
    std::atomic<bool> cancel_{false};
    std::atomic<std::int64_t> done_{0}, count_{0};
};
