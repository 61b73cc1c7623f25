#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

// An unbounded multi-producer multi-consumer FIFO queue. Scans keep their hits in a HitStore;
// this queue carries items between threads where a plain FIFO is what is wanted. Every
// operation is atomic; Count and the snapshots are exact at one moment.
template <class T>
class ScannerQueue
{
public:
    static constexpr std::string_view CopyToTooSmallText =
        "Destination array is not long enough to copy all the items in the collection. Check array index and length.";

    void Enqueue(T item)
    {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
    }

    bool TryDequeue(T& item)
    {
        std::lock_guard lock(mutex_);
        if (items_.empty())
            return false;
        item = std::move(items_.front());
        items_.pop_front();
        return true;
    }

    bool TryPeek(T& item) const
    {
        std::lock_guard lock(mutex_);
        if (items_.empty())
            return false;
        item = items_.front();
        return true;
    }

    bool IsEmpty() const { return Count() == 0; }

    size_t Count() const
    {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

    // A snapshot in FIFO order; later changes of the queue do not change it.
    std::vector<T> ToArray() const
    {
        std::lock_guard lock(mutex_);
        return std::vector<T>(items_.begin(), items_.end());
    }

    // Copies the snapshot into array from index on; throws std::invalid_argument when it does not fit.
    void CopyTo(std::vector<T>& array, ptrdiff_t index) const
    {
        if (index < 0)
            throw std::out_of_range("index");
        const std::vector<T> items = ToArray();
        if (static_cast<size_t>(index) > array.size() || array.size() - static_cast<size_t>(index) < items.size())
            throw std::invalid_argument(std::string(CopyToTooSmallText));
        std::copy(items.begin(), items.end(), array.begin() + index);
    }

    void Clear()
    {
        std::deque<T> dropped;
        std::lock_guard lock(mutex_);
        dropped.swap(items_);
    }

private:
    mutable std::mutex mutex_;
    std::deque<T> items_;
};
