#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QHash>
#include <QPointer>

#include "Mvvm/MyViewModel.h"
#include "Mvvm/ObservableCollectionEx.h"

struct AddressRefreshState;
class TableEntry;

using TableEntryList = ObservableCollectionEx<std::shared_ptr<TableEntry>>;

// The cheat table: owns the entries and refreshes the address entries from the target every
// 500 ms on a worker thread (addresses are re-evaluated on the first tick and every fourth after
// it; active entries write back their held bytes first). The list changes only on the UI thread,
// which also receives every refreshed value; the worker sees a snapshot of the address entries.
class CheatTableEngine : public MyViewModel
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds RefreshInterval{500};

    // The process-wide table, created on first use (UI thread).
    static CheatTableEngine& Instance();

    // Starts the refresh at once.
    explicit CheatTableEngine(std::chrono::milliseconds interval = RefreshInterval, QObject* parent = nullptr);
    ~CheatTableEngine() override;

    // Stops the refresh and waits for the worker; the table stays usable without it.
    void Dispose();

    // The table in display order. Change it on the UI thread only.
    TableEntryList& Items() { return items_; }
    const TableEntryList& Items() const { return items_; }
    // -1 when the entry is not in the table.
    int IndexOf(const TableEntry* entry) const;

    // Ticks whose values have reached the UI thread (for views and tests that wait for a refresh).
    uint64_t TickCount() const { return ticks_.load(); }

signals:
    // A property of the entry at `row` changed (UI thread).
    void EntryChanged(int row, const QString& propertyName);
    // After the values of a tick have been applied.
    void Refreshed();

private:
    using Snapshot = std::vector<std::shared_ptr<AddressRefreshState>>;

    void ItemsChanged(const CollectionChangedEventArgs<std::shared_ptr<TableEntry>>& change);
    void Watch(TableEntry* entry);
    void Unwatch(TableEntry* entry);
    void PublishSnapshot();
    void RunRefresh(std::stop_token stop);
    void Tick();

    TableEntryList items_;
    QList<QPointer<TableEntry>> watched_;
    mutable QHash<const TableEntry*, int> rows_;
    mutable bool rowsDirty_ = true;

    std::chrono::milliseconds interval_;
    std::mutex snapshotMutex_;
    std::shared_ptr<const Snapshot> snapshot_;
    std::mutex wakeMutex_;
    std::condition_variable_any wake_;
    int refreshCounter_ = 0; // worker thread only
    std::atomic<uint64_t> ticks_{0};
    std::jthread worker_;
};
