#pragma once

#include <functional>
#include <memory>

#include "Mvvm/ObservableListModel.h"
#include "table/TableEntry.h"
#include "values/ValueDataType.h"

class CheatTableEngine;

// The cheat table as the table grid shows it: "Active", "Description", "Address", "Type",
// "Value". Follows the engine's list and every entry's changes; edits go through the entries'
// setters (a value edit is the entry's ChangeValue). UI thread only.
class CheatTableModel : public ObservableListModel<std::shared_ptr<TableEntry>>
{
public:
    enum Column { ActiveColumn, DescriptionColumn, AddressColumn, TypeColumn, ValueColumn };

    // The Type column shows typeName of the value type (its number when none is given); its
    // EditRole is the number.
    explicit CheatTableModel(CheatTableEngine& table, std::function<QString(ValueDataType)> typeName = nullptr,
                             QObject* parent = nullptr);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    std::shared_ptr<TableEntry> Entry(int row) const { return Item(row); }

private:
    static QVariant Cell(const std::shared_ptr<TableEntry>& entry, int column, int role,
                         const std::function<QString(ValueDataType)>& typeName);
    void EntryChanged(int row, const QString& propertyName);
};
