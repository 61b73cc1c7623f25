/*
 * Maps table entries to five grid columns and routes grid edits back to the entries. Reads go
 * through a static cell function given to the base model, and edits call entry setters without
 * emitting dataChanged here. The repaint comes back through the engine's EntryChanged signal,
 * which is translated into a single cell, so changes made by a refresh and by the user take the
 * same path.
 */
#include "table/CheatTableModel.h"

#include "table/AddressItem.h"
#include "table/CheatTableEngine.h"

// The cell function captures its own copy of typeName and calls a static method, so it does not
// depend on this object, whose base is still being constructed.
CheatTableModel::CheatTableModel(CheatTableEngine& table, std::function<QString(ValueDataType)> typeName,
                                 QObject* parent)
    : ObservableListModel(
          table.Items(),
          {QStringLiteral("Active"), QStringLiteral("Description"), QStringLiteral("Address"), QStringLiteral("Type"),
           QStringLiteral("Value")},
          [typeName](const std::shared_ptr<TableEntry>& entry, int column, int role) {
              return Cell(entry, column, role, typeName);
          },
          parent)
{
    connect(&table, &CheatTableEngine::EntryChanged, this,
            [this](int row, const QString& name) { EntryChanged(row, name); });
}

// For an entry that is not an AddressItem the cast gives null, and just the Description and Value
// columns have content. An empty QVariant tells the view that a role has no data.
QVariant CheatTableModel::Cell(const std::shared_ptr<TableEntry>& entry, int column, int role,
                               const std::function<QString(ValueDataType)>& typeName)
{
    const auto* address = qobject_cast<const AddressItem*>(entry.get());
    const bool text = role == Qt::DisplayRole || role == Qt::EditRole;
    switch (column) {
    case ActiveColumn:
        if (address && role == Qt::CheckStateRole)
            return address->IsActive() ? Qt::Checked : Qt::Unchecked;
        break;
    case DescriptionColumn:
        if (text)
            return entry->Description();
        break;
    case AddressColumn:
        if (address && text)
            return address->Address();
        break;
    case TypeColumn:
        // Editors get the raw number, the same form that setData converts back to a ValueDataType.
        if (address && role == Qt::EditRole)
            return static_cast<int>(address->ValueType());
        if (address && role == Qt::DisplayRole)
            return typeName ? typeName(address->ValueType()) : QString::number(static_cast<int>(address->ValueType()));
        break;
    case ValueColumn:
        if (text)
            return entry->Value();
        break;
    default:
        break;
    }
    return {};
}

// Only Active and Type can be changed in place by a view. setData also accepts Description,
// Address and Value, but those edits must come from code that calls it directly, as their cells
// lack the editable flag.
Qt::ItemFlags CheatTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (qobject_cast<const AddressItem*>(Entry(index.row()).get())) {
        if (index.column() == ActiveColumn)
            flags |= Qt::ItemIsUserCheckable;
        else if (index.column() == TypeColumn)
            flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool CheatTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    // This shared pointer keeps the entry alive while its setter runs and its signals are handled.
    const std::shared_ptr<TableEntry> entry = Entry(index.row());
    auto* address = qobject_cast<AddressItem*>(entry.get());
    switch (index.column()) {
    case ActiveColumn:
        if (!address || role != Qt::CheckStateRole)
            return false;
        // A partially checked state counts as off.
        address->SetIsActive(value.value<Qt::CheckState>() == Qt::Checked);
        return true;
    case DescriptionColumn:
        if (role != Qt::EditRole)
            return false;
        entry->SetDescription(value.toString());
        return true;
    case AddressColumn:
        if (!address || role != Qt::EditRole)
            return false;
        address->SetAddress(value.toString());
        return true;
    case TypeColumn: {
        bool ok = false;
        const int type = value.toInt(&ok);
        if (!address || role != Qt::EditRole || !ok)
            return false;
        address->SetValueType(static_cast<ValueDataType>(type));
        return true;
    }
    case ValueColumn:
        // False covers a wrong role, a non-address entry and a text that was refused or could not
        // be written.
        return address && role == Qt::EditRole && address->ChangeValue(value.toString());
    default:
        return false;
    }
}

// Property names without a column are ignored, as is a row the model does not have at that moment.
// For example, "ValueType" at row 2 repaints cell (2, 3).
void CheatTableModel::EntryChanged(int row, const QString& propertyName)
{
    static const QHash<QString, int> columns = {
        {QStringLiteral("IsActive"), ActiveColumn},   {QStringLiteral("Description"), DescriptionColumn},
        {QStringLiteral("Address"), AddressColumn},   {QStringLiteral("ValueType"), TypeColumn},
        {QStringLiteral("Value"), ValueColumn},
    };
    const auto column = columns.constFind(propertyName);
    if (column == columns.constEnd() || row < 0 || row >= rowCount())
        return;
    const QModelIndex cell = index(row, *column);
    emit dataChanged(cell, cell);
}
