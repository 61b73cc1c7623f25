/*
 * Polls the target on a worker thread and hands the values to the entries on the UI thread. Each
 * list change rebuilds a vector of refresh states; the worker copies its pointer under a short
 * lock, refreshes those states and queues the results back, so it never touches the list or an
 * entry object. Entry property changes become row numbers through an index that is rebuilt on
 * demand.
 */
#include "table/CheatTableEngine.h"

#include <QMetaObject>

#include "table/AddressItem.h"
#include "table/TableEntry.h"

CheatTableEngine& CheatTableEngine::Instance()
{
    static CheatTableEngine engine; // joined when the program ends
    return engine;
}

CheatTableEngine::CheatTableEngine(std::chrono::milliseconds interval, QObject* parent)
    : MyViewModel(parent), interval_(interval), snapshot_(std::make_shared<Snapshot>())
{
    items_.SubscribeCollectionChanged([this](const auto& change) { ItemsChanged(change); });
    worker_ = std::jthread([this](std::stop_token stop) { RunRefresh(stop); });
}

CheatTableEngine::~CheatTableEngine()
{
    Dispose();
}

void CheatTableEngine::Dispose()
{
    if (!worker_.joinable())
        return;
    worker_.request_stop();
    wake_.notify_all();
    worker_.join();
}

// The index is rebuilt at the first lookup after a list change, so a burst of changes costs one
// pass. It is mutable and has no lock, which ties this const method to the UI thread.
int CheatTableEngine::IndexOf(const TableEntry* entry) const
{
    if (rowsDirty_) {
        rows_.clear();
        for (int i = 0; i < items_.Count(); ++i)
            rows_.insert(items_[i].get(), i);
        rowsDirty_ = false;
    }
    return rows_.value(entry, -1);
}

void CheatTableEngine::ItemsChanged(const CollectionChangedEventArgs<std::shared_ptr<TableEntry>>& change)
{
    if (change.OldItem && *change.OldItem)
        Unwatch(change.OldItem->get());
    if (change.Action == CollectionChangeAction::Reset) {
        // The list already has its new contents here, so the old connections are found through
        // watched_. Its QPointers turn null for entries destroyed in the meantime.
        for (const QPointer<TableEntry>& entry : std::as_const(watched_))
            if (entry)
                disconnect(entry, nullptr, this, nullptr);
        watched_.clear();
        for (const auto& entry : items_)
            Watch(entry.get());
    } else if (change.Action != CollectionChangeAction::Move && change.NewItem && *change.NewItem) {
        Watch(change.NewItem->get());
    }
    rowsDirty_ = true;
    PublishSnapshot();
}

void CheatTableEngine::Watch(TableEntry* entry)
{
    if (!entry)
        return;
    watched_.append(entry);
    // The row is looked up when the signal fires, since inserts and removals shift rows after the
    // connection is made.
    connect(entry, &MyViewModel::PropertyChanged, this, [this, entry](const QString& name) {
        const int row = IndexOf(entry);
        if (row >= 0)
            emit EntryChanged(row, name);
    });
}

void CheatTableEngine::Unwatch(TableEntry* entry)
{
    disconnect(entry, nullptr, this, nullptr);
    watched_.removeAll(entry);
}

// The vector is filled outside the lock and then swapped in whole. A tick under way keeps its old
// vector alive and finishes with it.
void CheatTableEngine::PublishSnapshot()
{
    auto snapshot = std::make_shared<Snapshot>();
    for (const auto& entry : items_)
        if (const auto* address = qobject_cast<const AddressItem*>(entry.get()))
            snapshot->push_back(address->RefreshState());
    std::lock_guard lock(snapshotMutex_);
    snapshot_ = std::move(snapshot);
}

void CheatTableEngine::RunRefresh(std::stop_token stop)
{
    // One worker at a fixed rate: ticks never overlap, and a slow tick delays the next one.
    auto next = std::chrono::steady_clock::now() + interval_;
    std::unique_lock lock(wakeMutex_);
    while (!stop.stop_requested()) {
        // The predicate is constantly false, so only the deadline or a stop request ends the wait;
        // spurious wake-ups go back to sleep.
        wake_.wait_until(lock, stop, next, [] { return false; });
        if (stop.stop_requested())
            break;
        lock.unlock();
        Tick();
        lock.lock();
        next += interval_;
        const auto now = std::chrono::steady_clock::now();
        // With 500 ms and a deadline at 1000, a tick ending at 1400 leaves the next at 1500. One
        // ending at 1700 has missed 1500, so the next is 2200 and no burst of late ticks follows.
        if (next < now)
            next = now + interval_;
    }
}

void CheatTableEngine::Tick()
{
    std::shared_ptr<const Snapshot> snapshot;
    {
        std::lock_guard lock(snapshotMutex_);
        snapshot = snapshot_;
    }
    // The counter reaches 4, is reset to 0 and then incremented, so ticks 1, 5, 9 and so on
    // re-evaluate.
    const bool reevaluate = refreshCounter_ % 4 == 0;
    if (reevaluate)
        refreshCounter_ = 0;

    using Result = std::pair<std::shared_ptr<AddressRefreshState>, AddressRefreshState::Update>;
    auto results = std::make_shared<std::vector<Result>>();
    for (const auto& state : *snapshot) {
        try {
            if (auto update = state->Refresh(reevaluate))
                results->emplace_back(state, std::move(*update));
        } catch (...) {
            // One entry's failure never stops the others.
        }
    }
    ++refreshCounter_;

    // The owner pointer is read inside the queued call because it belongs to the UI thread; an
    // entry deleted since the read is skipped. Qt discards the call if the engine is destroyed
    // first.
    QMetaObject::invokeMethod(
        this,
        [this, results] {
            for (const auto& [state, update] : *results)
                if (AddressItem* owner = state->owner)
                    owner->ApplyRefresh(update);
            ++ticks_;
            emit Refreshed();
        },
        Qt::QueuedConnection);
}
