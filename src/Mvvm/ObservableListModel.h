#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QStringList>

#include "Mvvm/ObservableCollectionEx.h"

// Presents an ObservableCollectionEx to Qt views as a table: the collection's "changing" call
// opens each Qt change (begin...), its change notification closes it (end...). A reset (AddRange,
// Clear) rebuilds the view once.
// UI thread only, like the collection. The collection must outlive the model.
template <class T>
class ObservableListModel : public QAbstractTableModel
{
public:
    // data(item, column, role) gives what a cell shows; headers name the columns.
    using DataFunction = std::function<QVariant(const T& item, int column, int role)>;

    ObservableListModel(ObservableCollectionEx<T>& items, QStringList headers, DataFunction data, QObject* parent = nullptr)
        : QAbstractTableModel(parent), items_(items), headers_(std::move(headers)), data_(std::move(data))
    {
        changing_ = items_.SubscribeCollectionChanging([this](const CollectionChangedEventArgs<T>& e) { OnChanging(e); });
        changed_ = items_.SubscribeCollectionChanged([this](const CollectionChangedEventArgs<T>& e) { OnChanged(e); });
    }
    ~ObservableListModel() override
    {
        items_.UnsubscribeCollectionChanging(changing_);
        items_.UnsubscribeCollectionChanged(changed_);
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : items_.Count(); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(headers_.size());
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid() || index.row() >= items_.Count())
            return {};
        return data_(items_[index.row()], index.column(), role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers_.size())
            return headers_[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    const T& Item(int row) const { return items_[row]; }

private:
    void OnChanging(const CollectionChangedEventArgs<T>& e)
    {
        switch (e.Action) {
        case CollectionChangeAction::Add:
            beginInsertRows({}, e.NewIndex, e.NewIndex);
            break;
        case CollectionChangeAction::Remove:
            beginRemoveRows({}, e.OldIndex, e.OldIndex);
            break;
        case CollectionChangeAction::Move: {
            // Qt names the destination as the row before which the item lands in the old order.
            const int destination = e.NewIndex > e.OldIndex ? e.NewIndex + 1 : e.NewIndex;
            moving_ = e.OldIndex != e.NewIndex && beginMoveRows({}, e.OldIndex, e.OldIndex, {}, destination);
            break;
        }
        case CollectionChangeAction::Reset:
            beginResetModel();
            break;
        case CollectionChangeAction::Replace:
            break;
        }
    }

    void OnChanged(const CollectionChangedEventArgs<T>& e)
    {
        switch (e.Action) {
        case CollectionChangeAction::Add:
            endInsertRows();
            break;
        case CollectionChangeAction::Remove:
            endRemoveRows();
            break;
        case CollectionChangeAction::Replace:
            emit dataChanged(index(e.NewIndex, 0), index(e.NewIndex, columnCount() - 1));
            break;
        case CollectionChangeAction::Move:
            if (moving_)
                endMoveRows();
            moving_ = false;
            break;
        case CollectionChangeAction::Reset:
            endResetModel();
            break;
        }
    }

    ObservableCollectionEx<T>& items_;
    QStringList headers_;
    DataFunction data_;
    int changing_ = 0;
    int changed_ = 0;
    bool moving_ = false;
};
