/*
 * Connects the path dialogs, the file code and the live table. Opening reads the whole file before
 * it asks about merging or changes anything, so a cancelled, empty or failed load leaves the
 * current entries untouched.
 */
#include "table/TableFileFlow.h"

#include "process/StringResources.h"
#include "table/CheatTableEngine.h"
#include "table/SaveLoad.h"
#include "table/TableDialogs.h"

void TableFileFlow::SaveTable(CheatTableEngine& table)
{
    const QString path = TableDialogs::Current().PickSavePath();
    if (path.isEmpty())
        return;
    // The result can be dropped because Save has already shown any failure.
    SaveLoad::Save(table.Items().Items(), path);
}

void TableFileFlow::OpenTable(CheatTableEngine& table)
{
    const QString path = TableDialogs::Current().PickOpenPath();
    if (path.isEmpty())
        return;
    std::optional<TableItems> loaded = SaveLoad::Load(path);
    if (!loaded)
        return;
    if (!table.Items().Empty()) {
        const MessageBoxButton answer = TableDialogs::Current().ShowMessage(
            QString::fromUtf8(StringResources::CheatTable_MergeTable.data(),
                              static_cast<qsizetype>(StringResources::CheatTable_MergeTable.size())),
            QStringLiteral("Tarvok"),
            MessageBoxButton::Yes | MessageBoxButton::No | MessageBoxButton::Cancel);
        if (answer == MessageBoxButton::Cancel || answer == MessageBoxButton::None)
            return; // a box closed without an answer changes nothing
        // Yes falls through with the entries kept: 3 current and 2 loaded give 5, while No gives
        // 2.
        if (answer == MessageBoxButton::No)
            table.Items().Clear();
    }
    for (auto& entry : *loaded)
        table.Items().Add(std::move(entry));
}
