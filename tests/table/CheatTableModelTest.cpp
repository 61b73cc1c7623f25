/*
 * Takes a table of one address entry and one script entry through the Qt item model that shows it,
 * and checks both directions of travel. Cells are read first, then edits are made through the
 * model and directly on an entry while a signal spy records which cells the model reports. The
 * steps build on each other: the expected signals follow the order of the edits, and the removal
 * near the end moves the script from row 1 to row 0.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "table/AddressItem.h"
#include "table/CheatTableEngine.h"
#include "table/CheatTableModel.h"
#include "table/ScriptItem.h"

namespace {

TEST(CheatTableModelTest, FollowsTheTableAndItsEntries)
{
    CheatTableEngine table(std::chrono::hours(1));
    // The callback names a type by its number, so the expected text can be traced: a new address
    // entry has type 7, and its cell reads "type 7".
    CheatTableModel model(table, [](ValueDataType t) { return QStringLiteral("type %1").arg(static_cast<int>(t)); });
    // Attached before the first row is added so that it sees each insertion and removal. With
    // Fatal reporting, a broken model contract aborts the process instead of failing one check.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    auto address = std::make_shared<AddressItem>();
    auto script = std::make_shared<ScriptItem>();
    table.Items().Add(address);
    table.Items().Add(script);
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(CheatTableModel::TypeColumn, Qt::Horizontal).toString(), QStringLiteral("Type"));

    struct Cell {
        int row, column, role;
        QVariant expected;
    };
    for (const Cell& c : {Cell{0, CheatTableModel::ActiveColumn, Qt::CheckStateRole, QVariant(Qt::Unchecked)},
                          Cell{0, CheatTableModel::DescriptionColumn, Qt::DisplayRole, QStringLiteral("No Description")},
                          Cell{0, CheatTableModel::AddressColumn, Qt::DisplayRole, QStringLiteral("0")},
                          Cell{0, CheatTableModel::TypeColumn, Qt::DisplayRole, QStringLiteral("type 7")},
                          Cell{0, CheatTableModel::TypeColumn, Qt::EditRole, 7},
                          Cell{0, CheatTableModel::ValueColumn, Qt::DisplayRole, QStringLiteral("??")},
                          Cell{1, CheatTableModel::ActiveColumn, Qt::CheckStateRole, QVariant()},
                          Cell{1, CheatTableModel::AddressColumn, Qt::DisplayRole, QVariant()},
                          Cell{1, CheatTableModel::ValueColumn, Qt::DisplayRole, QStringLiteral("<Script>")}}) {
        const QVariant actual = model.data(model.index(c.row, c.column), c.role);
        // Check states are compared after conversion to the enum; other cells, including the empty
        // QVariant a script row gives for a column it does not use, are compared as they are.
        if (c.expected.typeId() == QMetaType::fromType<Qt::CheckState>().id())
            EXPECT_EQ(actual.value<Qt::CheckState>(), c.expected.value<Qt::CheckState>()) << c.row << "," << c.column;
        else
            EXPECT_EQ(actual, c.expected) << c.row << "," << c.column;
    }
    EXPECT_TRUE(model.flags(model.index(0, CheatTableModel::ActiveColumn)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(1, CheatTableModel::ActiveColumn)) & Qt::ItemIsUserCheckable);

    // Edits reach the entries; entry changes reach the views as the cell they show.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.setData(model.index(0, CheatTableModel::ActiveColumn), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(address->IsActive());
    EXPECT_TRUE(model.setData(model.index(1, CheatTableModel::DescriptionColumn), QStringLiteral("d")));
    EXPECT_EQ(script->Description(), QStringLiteral("d"));
    EXPECT_TRUE(model.setData(model.index(0, CheatTableModel::TypeColumn), 13));
    EXPECT_EQ(address->ValueType(), ValueDataType::Double);
    address->SetValue(QStringLiteral("12"));
    std::vector<std::pair<int, int>> cells;
    for (const auto& args : changed)
        cells.emplace_back(args[0].toModelIndex().row(), args[0].toModelIndex().column());
    // Four edits must give exactly four signals, in order. The last edit was made on the entry
    // itself, not through the model.
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{0, CheatTableModel::ActiveColumn},
                                                       {1, CheatTableModel::DescriptionColumn},
                                                       {0, CheatTableModel::TypeColumn},
                                                       {0, CheatTableModel::ValueColumn}}));

    // After a removal the rows still map to the right entries.
    table.Items().RemoveAt(0);
    changed.clear();
    script->SetDescription(QStringLiteral("e"));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
    // The test's own shared_ptr keeps the removed entry alive, so it can still be changed here.
    address->SetValue(QStringLiteral("13")); // no longer in the table: no change reported
    EXPECT_EQ(changed.size(), 1);
    table.Items().Clear();
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
