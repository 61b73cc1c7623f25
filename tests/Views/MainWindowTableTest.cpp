/*
 * Drives the main window's address table through its own controls, such as buttons, context menu,
 * keys, double clicks and file dialogs. What each action did is read back from the table's
 * entries, from the grid's model or, once attached, from the variables of a target process. An
 * answer to a prompt or dialog is set up before the action that opens it, because the action
 * returns only when the dialog is done. Rows are added in a fixed order within a test, and later
 * checks address them by that position.
 */
#include "MainWindowFixture.h"

#include "Views/AboutWindow.h"
#include "XvfbDisplay.h"
#include "values/Clipboard.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QProcess>

namespace {

using MainWindowTableTest = MainWindowTest;

TEST_F(MainWindowTableTest, AddAddressManuallyAddsTheAnswerAndNothingOnCancel)
{
    struct Case {
        // No value stands for a cancelled prompt.
        std::optional<QString> answer;
        int count;
    };
    // The cases share one table, so count is the running total: 1 after the first answer, still 1
    // after the cancel, 2 after the third.
    const Case cases[] = {{QString("1234"), 1}, {std::nullopt, 1}, {QString("$process+10"), 2}};
    for (const Case& c : cases) {
        InputAnswer answer(c.answer);
        Find<QPushButton>("addManuallyButton")->click();
        EXPECT_EQ(answer.asked, 1);
        EXPECT_EQ(answer.defaultText, "");
        // An assertion rather than an expectation, because the lookups of entries 0 and 1 below
        // need both to be there.
        ASSERT_EQ(table_.Items().Count(), c.count);
    }
    // The address is kept as typed, so "$process+10" stays an expression and isn't replaced by the
    // number it stands for.
    auto* first = qobject_cast<AddressItem*>(table_.Items()[0].get());
    auto* second = qobject_cast<AddressItem*>(table_.Items()[1].get());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Address(), "1234");
    EXPECT_EQ(first->ValueType(), ValueDataType::Int32);
    EXPECT_EQ(second->Address(), "$process+10");
}

TEST_F(MainWindowTableTest, GridShowsEntriesWithTheirColumns)
{
    AddAddress("1234", ValueDataType::Float)->SetDescription("speed");
    AddScript("infinite ammo");
    const QAbstractItemModel* model = window_->TableDataGrid->model();
    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c)
        headers << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"Active", "Description", "Address", "Type", "Value"}));
    EXPECT_EQ(model->index(0, 1).data().toString(), "speed");
    EXPECT_EQ(model->index(0, 2).data().toString(), "1234");
    EXPECT_EQ(model->index(0, 3).data().toString(), "Float");
    // Only an address row can be ticked in the Active column.
    EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(model->index(1, 4).data().toString(), "<Script>");
    EXPECT_FALSE(model->flags(model->index(1, 0)) & Qt::ItemIsUserCheckable) << "a script has nothing to hold";
    EXPECT_EQ(model->index(1, 2).data().toString(), "");
    // The Type column offers the value types by name on address rows only.
    auto* combo = qobject_cast<QComboBox*>(window_->TableDataGrid->indexWidget(model->index(0, 3)));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "Float");
    // The script row has no editor widget in the Type column, so the view gives back null for it.
    EXPECT_EQ(window_->TableDataGrid->indexWidget(model->index(1, 3)), nullptr);
    const int doubleAt = combo->findText("Double");
    combo->setCurrentIndex(doubleAt);
    // Setting the index from code doesn't emit activated, which Qt keeps for a choice made by the
    // user, so the test emits it by hand to play the user's part.
    emit combo->activated(doubleAt);
    EXPECT_EQ(qobject_cast<AddressItem*>(table_.Items()[0].get())->ValueType(), ValueDataType::Double);
}

TEST_F(MainWindowTableTest, DeleteRemovesEverySelectedEntryByMenuOrKey)
{
    // The addresses are written in decimal, so 0x1000 to 0x1004 become "4096" to "4100".
    for (int i = 0; i < 5; ++i)
        AddAddress(QString::number(0x1000 + i));
    // Two rows with a gap catch a removal that lets positions shift: taking out row 1 first moves
    // 4099 up to row 2, and a second removal at row 3 would then hit 4100 instead.
    SelectTableRows({1, 3});
    EXPECT_TRUE(ContextMenu("Delete From List"));
    ASSERT_EQ(table_.Items().Count(), 3);
    QStringList left;
    for (int i = 0; i < table_.Items().Count(); ++i)
        left << qobject_cast<AddressItem*>(table_.Items()[i].get())->Address();
    EXPECT_EQ(left, (QStringList{"4096", "4098", "4100"}));

    // The rows now hold 4096, 4098 and 4100, so removing the first and last leaves 4098.
    SelectTableRows({0, 2});
    QTest::keyClick(window_->TableDataGrid, Qt::Key_Delete);
    ASSERT_EQ(table_.Items().Count(), 1);
    EXPECT_EQ(qobject_cast<AddressItem*>(table_.Items()[0].get())->Address(), "4098");
}

TEST_F(MainWindowTableTest, ChangeValueWritesEverySelectedAddressEntryAndSkipsScripts)
{
    // Values are read from and written to a live process, so this must come before the entries are
    // used.
    AttachThroughPicker();
    const QString i32 = Hex(target_.Address("i32"));
    const QString u32 = Hex(target_.Address("u32"));
    AddAddress(i32);
    AddScript("script");
    AddAddress(u32, ValueDataType::UInt32);

    SelectTableRows({1});
    {
        InputAnswer answer(QString("5"));
        EXPECT_TRUE(ContextMenu("Change Value"));
        EXPECT_EQ(answer.asked, 0) << "only scripts selected: nothing to ask";
    }
    // The script lies between the two address entries, so the write has to pass over it and still
    // reach row 2.
    SelectTableRows({0, 1, 2});
    // The entry's value arrives some time after it is added. The prompt below takes its default
    // text from that value, so the test waits until the planted number shows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return table_.Items()[0]->Value() == QString::number(Planted::I32); }, 10000));
    {
        InputAnswer answer(QString("42"));
        EXPECT_TRUE(ContextMenu("Change Value"));
        EXPECT_EQ(answer.asked, 1);
        EXPECT_EQ(answer.defaultText, QString::number(Planted::I32)) << "the first entry's value";
    }
    // One prompt serves both entries although their types differ, Int32 and UInt32.
    EXPECT_EQ(target_.Get("i32"), "42");
    EXPECT_EQ(target_.Get("u32"), "42");

    {
        // A cancelled prompt must leave the 42 written above in place.
        InputAnswer cancel(std::nullopt);
        EXPECT_TRUE(ContextMenu("Change Value"));
    }
    EXPECT_EQ(target_.Get("i32"), "42");
}

TEST_F(MainWindowTableTest, ChangeDescriptionSetsEverySelectedEntry)
{
    AddAddress("10")->SetDescription("first");
    AddScript("second");
    AddAddress("20");
    // Row 2 stays unselected and must keep its default description.
    SelectTableRows({0, 1});
    {
        InputAnswer answer(QString("renamed"));
        EXPECT_TRUE(ContextMenu("Change Description"));
        EXPECT_EQ(answer.defaultText, "first");
    }
    EXPECT_EQ(table_.Items()[0]->Description(), "renamed");
    // Unlike a change of value, a change of description applies to scripts too.
    EXPECT_EQ(table_.Items()[1]->Description(), "renamed");
    EXPECT_EQ(table_.Items()[2]->Description(), "No Description");

    // With nothing selected the command must return before it asks. It is called directly here,
    // without the context menu.
    window_->TableDataGrid->clearSelection();
    InputAnswer none(QString("x"));
    window_->ChangeDescriptionCommand();
    EXPECT_EQ(none.asked, 0);
}

TEST_F(MainWindowTableTest, DoubleClickingACellEditsWhatItShows)
{
    AttachThroughPicker();
    auto entry = AddAddress(Hex(target_.Address("i32")));
    auto script = AddScript("script");
    struct Case {
        int row;
        int column;
        QString answer;
        int asked;
    };
    // Each case gives row, column, the answer on offer and how often the prompt should appear. The
    // second case moves entry 0 from i32 to u32, which the value edit further down relies on.
    const Case cases[] = {
        {0, 1, "health", 1},              // Description
        {0, 2, Hex(target_.Address("u32")), 1}, // Address
        {1, 1, "renamed script", 1},
        {1, 2, "ignored", 0},             // a script has no address
        {1, 4, "ignored", 0},             // the script editor is not there yet
    };
    for (const Case& c : cases) {
        // Row and column make one number for the failure message: 14 is row 1, column 4.
        SCOPED_TRACE(c.row * 10 + c.column);
        InputAnswer answer(c.answer);
        DoubleClick(window_->TableDataGrid, c.row, c.column);
        EXPECT_EQ(answer.asked, c.asked);
    }
    EXPECT_EQ(entry->Description(), "health");
    EXPECT_EQ(entry->Address(), Hex(target_.Address("u32")));
    EXPECT_EQ(script->Description(), "renamed script");

    // The entry now points at u32, so its type is matched to that variable before the value is
    // edited, and the 77 must land there.
    entry->SetValueType(ValueDataType::UInt32);
    {
        InputAnswer answer(QString("77"));
        DoubleClick(window_->TableDataGrid, 0, 4); // Value
        EXPECT_EQ(answer.asked, 1);
    }
    EXPECT_EQ(target_.Get("u32"), "77");
}

TEST_F(MainWindowTableTest, CopyAddressPutsAnAddressEntryOnTheClipboard)
{
    // The clipboard belongs to an X server, so this one has to run before the first copy and last
    // until the test ends.
    XvfbDisplay display;
    ASSERT_TRUE(display.IsRunning());
    // The clipboard once it holds expected (xsel's child takes the selection over a moment later).
    auto readClipboard = [](const QString& expected, int waitMs = 30000) {
        QString seen;
        QElapsedTimer timer;
        timer.start();
        // The body runs before the time is checked, so a wait of 0 still gives one look. After a
        // timeout the last text seen is returned, which then shows up in the failed comparison.
        do {
            QProcess xclip;
            xclip.start("xclip", {"-o", "-selection", "clipboard"});
            xclip.waitForFinished(10000);
            seen = QString::fromUtf8(xclip.readAllStandardOutput());
        } while (seen != expected && timer.elapsed() < waitMs);
        return seen;
    };
    AddAddress("7FF6A000");
    AddScript("script");

    SelectTableRows({0});
    EXPECT_TRUE(ContextMenu("Copy/Address"));
    EXPECT_EQ(readClipboard("7FF6A000"), "7FF6A000");

    // Known text goes in first, so that a script that copies nothing can be told apart from one
    // that overwrites the clipboard. The wait makes sure the earlier address is gone before the
    // check.
    ClipboardUtils::SetText("before");
    ASSERT_EQ(readClipboard("before"), "before");
    SelectTableRows({1});
    EXPECT_TRUE(ContextMenu("Copy/Address"));
    // Copying nothing starts no program, so one look suffices.
    EXPECT_EQ(readClipboard("", 0), "before") << "a script entry copies nothing";
}

TEST_F(MainWindowTableTest, SaveAndOpenTableGoThroughTheFileDialogs)
{
    AddAddress("1234", ValueDataType::Double)->SetDescription("speed");
    AddScript("infinite ammo");
    const QString file = QString::fromStdString(folder_.path) + "/saved.tarvoklinux";
    auto answerWith = [](const QString& path) {
        // The handler keeps its own copy of the path because it runs after answerWith has
        // returned.
        WhenShown<QFileDialog>([path](QFileDialog* dialog) {
            dialog->selectFile(path);
            // QFileDialog makes accept protected, so it is reached by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept"); // as the dialog's own button does
        });
    };
    // The handler must be waiting before the click, since the click returns only after the dialog
    // has closed. That is also why the file can be checked straight away.
    answerWith(file);
    Find<QToolButton>("saveTableButton")->click();
    ASSERT_TRUE(QFileInfo::exists(file));

    // Emptying the table first means the two entries found later can only have come from the file.
    table_.Items().Clear();
    answerWith(file);
    Find<QToolButton>("openTableButton")->click();
    ASSERT_EQ(table_.Items().Count(), 2);
    auto* address = qobject_cast<AddressItem*>(table_.Items()[0].get());
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->Description(), "speed");
    EXPECT_EQ(address->ValueType(), ValueDataType::Double);
    EXPECT_EQ(window_->TableDataGrid->model()->index(1, 4).data().toString(), "<Script>");
}

TEST_F(MainWindowTableTest, AboutOpensAWindowOfItsOwnEachTime)
{
    QAction* about = nullptr;
    for (QAction* item : window_->menuBar()->actions().first()->menu()->actions())
        if (item->text() == "About")
            about = item;
    ASSERT_NE(about, nullptr);
    auto abouts = [] {
        int count = 0;
        // Adds 1 for a visible About window without a parent and 0 for any other widget, so hidden
        // or owned windows don't count.
        for (QWidget* top : QApplication::topLevelWidgets())
            count += qobject_cast<AboutWindow*>(top) && top->isVisible() && !top->parentWidget();
        return count;
    };
    about->trigger();
    about->trigger();
    EXPECT_EQ(abouts(), 2);
    // The windows have no parent that would close them, so the test does it itself.
    // topLevelWidgets returns a list of its own, which closing a window doesn't change during the
    // loop.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<AboutWindow*>(top))
            top->close();
}

} // namespace
