#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// What changed in an ObservableCollectionEx.
enum class CollectionChangeAction { Add, Remove, Replace, Move, Reset };

template <class T>
struct CollectionChangedEventArgs {
    CollectionChangeAction Action = CollectionChangeAction::Reset;
    std::optional<T> NewItem; // Add, Replace, Move
    std::optional<T> OldItem; // Remove, Replace
    int NewIndex = -1;        // Add, Replace, Move (target)
    int OldIndex = -1;        // Remove, Replace, Move (source)
};

// An observable list: every change raises "Count" (inserts, removes, clears), "Item[]" and one
// collection change; AddRange appends any number of items with a single reset. UI thread only:
// the list and its notifications belong to the thread that changes it. ObservableListModel
// presents it to Qt views.
template <class T>
class ObservableCollectionEx
{
public:
    using CollectionHandler = std::function<void(const CollectionChangedEventArgs<T>&)>;
    using PropertyHandler = std::function<void(const std::string&)>;

    static constexpr const char* CountString = "Count";
    static constexpr const char* IndexerName = "Item[]";

    ObservableCollectionEx() = default;
    // Copies items in order, without notifications.
    explicit ObservableCollectionEx(std::vector<T> items) : items_(std::move(items)) {}
    ObservableCollectionEx(const ObservableCollectionEx&) = delete;
    ObservableCollectionEx& operator=(const ObservableCollectionEx&) = delete;

    // Subscriptions; the token unsubscribes.
    int SubscribeCollectionChanged(CollectionHandler handler) { return Subscribe(collectionHandlers_, std::move(handler)); }
    void UnsubscribeCollectionChanged(int token) { collectionHandlers_.erase(token); }
    // Told just before a change with the same arguments (Replace excepted), so that an item model
    // can announce it to its views before the list moves.
    int SubscribeCollectionChanging(CollectionHandler handler) { return Subscribe(changingHandlers_, std::move(handler)); }
    void UnsubscribeCollectionChanging(int token) { changingHandlers_.erase(token); }
    int SubscribePropertyChanged(PropertyHandler handler) { return Subscribe(propertyHandlers_, std::move(handler)); }
    void UnsubscribePropertyChanged(int token) { propertyHandlers_.erase(token); }

    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    const T& operator[](int index) const { return items_.at(static_cast<size_t>(index)); }
    const std::vector<T>& Items() const { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    void Add(T item) { InsertItem(Count(), std::move(item)); }
    void Insert(int index, T item) { InsertItem(index, std::move(item)); }
    void RemoveAt(int index) { RemoveItem(index); }
    // Removes the first equal item; false when there is none.
    bool Remove(const T& item)
    {
        for (int i = 0; i < Count(); ++i)
            if (items_[static_cast<size_t>(i)] == item) {
                RemoveItem(i);
                return true;
            }
        return false;
    }
    void Set(int index, T item) { SetItem(index, std::move(item)); }
    void Clear() { ClearItems(); }
    void Move(int oldIndex, int newIndex) { MoveItem(oldIndex, newIndex); }

    // Appends items (after emptying the list when clearFirst) and then raises "Count", "Item[]"
    // and one reset, also for an empty range.
    template <class Range>
    void AddRange(const Range& items, bool clearFirst = false)
    {
        CheckReentrancy();
        RaiseChanging(ResetArgs());
        if (clearFirst)
            items_.clear();
        for (const auto& item : items)
            items_.push_back(item);
        RaiseProperty(CountString);
        RaiseProperty(IndexerName);
        RaiseReset();
    }
    void AddRange(std::vector<T>&& items, bool clearFirst = false)
    {
        CheckReentrancy();
        RaiseChanging(ResetArgs());
        if (clearFirst)
            items_.clear();
        if (items_.empty())
            items_ = std::move(items);
        else
            items_.insert(items_.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        RaiseProperty(CountString);
        RaiseProperty(IndexerName);
        RaiseReset();
    }

protected:
    virtual void ClearItems()
    {
        CheckReentrancy();
        RaiseChanging(ResetArgs());
        items_.clear();
        RaiseProperty(CountString);
        RaiseProperty(IndexerName);
        RaiseReset();
    }

    virtual void InsertItem(int index, T item)
    {
        CheckReentrancy();
        CheckIndex(index, Count() + 1);
        CollectionChangedEventArgs<T> e;
        e.Action = CollectionChangeAction::Add;
        e.NewItem = item;
        e.NewIndex = index;
        RaiseChanging(e);
        items_.insert(items_.begin() + index, std::move(item));
        RaiseProperty(CountString);
        RaiseProperty(IndexerName);
        OnCollectionChanged(e);
    }

    virtual void RemoveItem(int index)
    {
        CheckReentrancy();
        CheckIndex(index, Count());
        CollectionChangedEventArgs<T> e;
        e.Action = CollectionChangeAction::Remove;
        e.OldItem = items_[static_cast<size_t>(index)];
        e.OldIndex = index;
        RaiseChanging(e);
        items_.erase(items_.begin() + index);
        RaiseProperty(CountString);
        RaiseProperty(IndexerName);
        OnCollectionChanged(e);
    }

    virtual void SetItem(int index, T item)
    {
        CheckReentrancy();
        CheckIndex(index, Count());
        CollectionChangedEventArgs<T> e;
        e.Action = CollectionChangeAction::Replace;
        e.OldItem = std::move(items_[static_cast<size_t>(index)]);
        items_[static_cast<size_t>(index)] = item;
        e.NewItem = std::move(item);
        e.NewIndex = e.OldIndex = index;
        RaiseProperty(IndexerName);
        OnCollectionChanged(e);
    }

    virtual void MoveItem(int oldIndex, int newIndex)
    {
        CheckReentrancy();
        CheckIndex(oldIndex, Count());
        CheckIndex(newIndex, Count());
        CollectionChangedEventArgs<T> e;
        e.Action = CollectionChangeAction::Move;
        e.NewItem = items_[static_cast<size_t>(oldIndex)];
        e.OldIndex = oldIndex;
        e.NewIndex = newIndex;
        RaiseChanging(e);
        T item = std::move(items_[static_cast<size_t>(oldIndex)]);
        items_.erase(items_.begin() + oldIndex);
        items_.insert(items_.begin() + newIndex, std::move(item));
        RaiseProperty(IndexerName);
        OnCollectionChanged(e);
    }

    // A change made from inside a change notification is refused while several subscribers
    // listen (they would see the list in different states).
    void CheckReentrancy() const
    {
        if (busy_ > 0 && collectionHandlers_.size() > 1)
            throw std::logic_error("Observable Collection Reentrancy Not Allowed");
    }

    virtual void OnCollectionChanged(const CollectionChangedEventArgs<T>& e)
    {
        if (collectionHandlers_.empty())
            return;
        struct Block {
            int& count;
            explicit Block(int& c) : count(c) { ++count; }
            ~Block() { --count; }
        } block(busy_);
        // A copy: a handler may unsubscribe.
        const auto handlers = collectionHandlers_;
        for (const auto& [token, handler] : handlers)
            handler(e);
    }

    virtual void OnPropertyChanged(const std::string& name)
    {
        const auto handlers = propertyHandlers_;
        for (const auto& [token, handler] : handlers)
            handler(name);
    }

private:
    template <class Handlers, class Handler>
    int Subscribe(Handlers& handlers, Handler handler)
    {
        const int token = nextToken_++;
        handlers.emplace(token, std::move(handler));
        return token;
    }

    static void CheckIndex(int index, int limit)
    {
        if (index < 0 || index >= limit)
            throw std::out_of_range("index");
    }

    void RaiseProperty(const char* name) { OnPropertyChanged(name); }
    static CollectionChangedEventArgs<T> ResetArgs()
    {
        CollectionChangedEventArgs<T> e;
        e.Action = CollectionChangeAction::Reset;
        return e;
    }
    void RaiseReset() { OnCollectionChanged(ResetArgs()); }
    void RaiseChanging(const CollectionChangedEventArgs<T>& e)
    {
        const auto handlers = changingHandlers_;
        for (const auto& [token, handler] : handlers)
            handler(e);
    }

    std::vector<T> items_;
    std::map<int, CollectionHandler> collectionHandlers_;
    std::map<int, CollectionHandler> changingHandlers_;
    std::map<int, PropertyHandler> propertyHandlers_;
    int nextToken_ = 1;
    int busy_ = 0;
};
