#include "app/viewer_search.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "app/viewer_list_model.h"

namespace {

// A game with what the list is ordered by: bytes compared as unsigned, numbers written high byte first.
struct Keyed {
    std::array<std::uint8_t, 12> key;
    std::int32_t game;
    std::int16_t ply;
};

void PutNumber(std::array<std::uint8_t, 12>& key, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) key[at + std::size_t(i)] = std::uint8_t(value >> (24 - 8 * i));
}

std::array<std::uint8_t, 12> KeyOf(const kumiban::FoundGame& game, int column) {
    std::array<std::uint8_t, 12> key{};
    const kumiban::GameEntry entry = kumiban::ReadGameEntry(game.entry);
    switch (column) {
        case CGameListModel::Date:
            PutNumber(key, 0, entry.year);
            PutNumber(key, 4, entry.month);
            PutNumber(key, 8, entry.day);
            break;
        case CGameListModel::First:
        case CGameListModel::Second: {
            const std::string& name = column == CGameListModel::First ? entry.firstName : entry.secondName;
            std::memcpy(key.data(), name.data(), std::min(name.size(), key.size()));
            break;
        }
        case CGameListModel::Result: PutNumber(key, 0, entry.result); break;
        case CGameListModel::Moves: PutNumber(key, 0, std::uint32_t(game.moves)); break;
        default: break;
    }
    return key;
}

}  // namespace

bool ListRequest::Filters() const {
    return !query.player.empty() || !query.first.empty() || !query.second.empty() || query.from || query.to ||
           query.result || query.NeedsMoves();
}

CListSearch::~CListSearch() {
    Cancel();
    wait();
}

void CListSearch::Start(ListRequest request) {
    wait();
    request_ = std::move(request);
    answer_ = {};
    cancel_ = false;
    done_ = 0;
    count_ = 0;
    ++started_;
    start();
}

ListAnswer CListSearch::TakeAnswer() {
    wait();
    return std::move(answer_);
}

void CListSearch::run() {
    Answer();
    emit answered(started_);
}

void CListSearch::Answer() {
    answer_.pair = request_.pair;
    if (!request_.open.empty()) {
        answer_.pair = std::make_shared<GamePair>();
        answer_.opened = answer_.pair->Open(request_.open);
        if (answer_.opened.failure != GamePair::Failure::None) return;
    }
    if (!answer_.pair) return;
    count_ = answer_.pair->Count();
    if (request_.none) {
        answer_.all = false;
        return;
    }
    if (request_.Filters() || request_.column != CGameListModel::Number) return Search();
    if (!request_.descending) return;
    answer_.all = false;  // every game, the last first: nothing to read
    answer_.games.resize(std::size_t(count_));
    for (std::int32_t n = 0; n < std::int32_t(count_); ++n)
        answer_.games[std::size_t(n)] = std::int32_t(count_) - 1 - n;
}

void CListSearch::Search() {
    answer_.all = false;
    const int column = request_.column;
    const bool position = request_.query.position.has_value();
    std::vector<Keyed> keyed;
    kumiban::FindHooks hooks;
    hooks.found = [&](const kumiban::FoundGame& game) {
        const Keyed k{column == CGameListModel::Number ? std::array<std::uint8_t, 12>{} : KeyOf(game, column),
                      std::int32_t(game.number - 1), std::int16_t(game.ply)};
        keyed.push_back(k);
    };
    hooks.progress = [&](std::int64_t done, std::int64_t count) {
        done_ = done;
        count_ = count;
        return !cancel_;
    };
    kumiban::FindOptions options;
    options.moveCounts = column == CGameListModel::Moves;
    answer_.found = find_(answer_.pair->List(), answer_.pair->Moves(), request_.query, options, hooks);
    if (answer_.found.stop != kumiban::FindResult::Done) return;
    if (column == CGameListModel::Number) {
        if (request_.descending) std::reverse(keyed.begin(), keyed.end());
    } else if (request_.descending) {
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key > b.key; });
    } else {
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    }
    answer_.games.reserve(keyed.size());
    if (position) answer_.plies.reserve(keyed.size());
    for (const Keyed& k : keyed) {
        answer_.games.push_back(k.game);
        if (position) answer_.plies.push_back(k.ply);
    }
}
