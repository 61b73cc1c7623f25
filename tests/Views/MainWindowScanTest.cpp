/*
 * Plays through the scanner part of the main window against a live target with known planted
 * values, first by mouse and text boxes, then by hotkeys. The scan fixture attaches in SetUp and
 * keeps the address of the target's i32; tests scan and then look for that address in the result
 * grid, since other memory may hold the same number. The hotkey fixture adds a writer on the
 * keyboard FIFO and a wait on the scan counter.
 */
#include "MainWindowFixture.h"

#include <QCheckBox>

#include <fcntl.h>

#include <cstring>

namespace {

class MainWindowScanTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // The picker needs the window and the target, so the base goes first.
        MainWindowTest::SetUp();
        AttachThroughPicker();
        i32_ = target_.Address("i32");
    }
    // Scans for the target's Int32 value exactly.
    void FirstScanForI32()
    {
        Choose("valueTypeCombo", "Int32");
        Choose("scanOptionCombo", "Exact Value");
        TypeInto("firstValue", QString::number(Planted::I32));
        Scan("firstScanButton");
    }
    uint64_t i32_ = 0;
};

TEST_F(MainWindowScanTest, FirstAndNextScanFillTheGridAndTheFoundText)
{
    FirstScanForI32();
    int row = ResultRow(i32_);
    ASSERT_GE(row, 0) << "the planted value is among the results";
    EXPECT_EQ(ResultCell(row, 1), QString::number(Planted::I32));
    const QString found = Find<QLabel>("foundLabel")->text();
    EXPECT_TRUE(found.startsWith("Found: ")) << found.toStdString();
    EXPECT_NE(found, "Found: 0");
    // The number of hits depends on the target's memory, so the label is compared with the
    // engine's own count text instead of a fixed number.
    EXPECT_EQ(found, "Found: " + Scanner()->Progress().TotalScanResultsString());
    EXPECT_FALSE(Find<QPushButton>("firstScanButton")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("nextScanButton")->isEnabled());
    // After the first scan the rescan options take the place of the first-scan options.
    // isVisibleTo asks about the box within its window, whatever the state of the window itself.
    EXPECT_TRUE(Find<QComboBox>("rescanOptionCombo")->isVisibleTo(window_.get()));
    EXPECT_FALSE(Find<QComboBox>("scanOptionCombo")->isVisibleTo(window_.get()));

    // The target's value moves on; a next scan for the new value keeps it. Both columns show the
    // value that scan found.
    target_.Set("i32", std::to_string(Planted::I32 + 1));
    Choose("rescanOptionCombo", "Exact Value");
    TypeInto("firstValue", QString::number(Planted::I32 + 1));
    Scan("nextScanButton");
    // Looked up again, as the next scan may have put the address in another row.
    row = ResultRow(i32_);
    ASSERT_GE(row, 0);
    EXPECT_EQ(ResultCell(row, 1), QString::number(Planted::I32 + 1));
    EXPECT_EQ(ResultCell(row, 2), QString::number(Planted::I32 + 1));
    EXPECT_EQ(Find<QLabel>("foundLabel")->text(), "Found: " + Scanner()->Progress().TotalScanResultsString());

    // Reset gives the first scan back.
    Find<QPushButton>("resetScanButton")->click();
    EXPECT_TRUE(Find<QPushButton>("firstScanButton")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("nextScanButton")->isEnabled());
}

TEST_F(MainWindowScanTest, AValueThatDoesNotParseIsMarked)
{
    Choose("valueTypeCombo", "Int32");
    Choose("scanOptionCombo", "Exact Value");
    auto* value = Find<QLineEdit>("firstValue");
    // Int32 can't take "12x". The error shows as a tooltip, so an empty tooltip stands for an
    // accepted text.
    TypeInto("firstValue", "12x");
    EXPECT_FALSE(value->toolTip().isEmpty());
    TypeInto("firstValue", "12");
    EXPECT_TRUE(value->toolTip().isEmpty());
    TypeInto("startAddress", "not an address");
    EXPECT_FALSE(Find<QLineEdit>("startAddress")->toolTip().isEmpty());
}

TEST_F(MainWindowScanTest, ValueBetweenFindsAValueBetweenTwoBounds)
{
    auto* second = Find<QLineEdit>("secondValue");
    EXPECT_FALSE(second->isVisibleTo(window_.get())) << "one value box for an exact scan";
    Choose("valueTypeCombo", "Int32");
    Choose("scanOptionCombo", "Value Between");
    EXPECT_TRUE(second->isVisibleTo(window_.get()));
    // Both bounds are exclusive, so I32 - 1 and I32 + 1 leave I32 as the one Int32 between them.
    TypeInto("firstValue", QString::number(Planted::I32 - 1));
    TypeInto("secondValue", QString::number(Planted::I32 + 1));
    EXPECT_EQ(Scanner()->Settings().SecondValue(), QString::number(Planted::I32 + 1));
    Scan("firstScanButton");
    EXPECT_GE(ResultRow(i32_), 0);

    // The bounds themselves are outside.
    Find<QPushButton>("resetScanButton")->click();
    // No whole number lies strictly between I32 and I32 + 1, so the planted address must be
    // missing from the results.
    TypeInto("firstValue", QString::number(Planted::I32));
    TypeInto("secondValue", QString::number(Planted::I32 + 1));
    Scan("firstScanButton");
    EXPECT_EQ(ResultRow(i32_), -1);
}

TEST_F(MainWindowScanTest, DoubleClickingAResultAddsAnEntryWithItsAddressTypeAndLength)
{
    FirstScanForI32();
    const int row = ResultRow(i32_);
    ASSERT_GE(row, 0);
    DoubleClick(window_->ScannerDataGrid, row, 0);
    ASSERT_EQ(table_.Items().Count(), 1);
    auto* entry = qobject_cast<AddressItem*>(table_.Items()[0].get());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Address(), Hex(i32_));
    EXPECT_EQ(entry->ValueType(), ValueDataType::Int32);
    EXPECT_EQ(entry->Description(), "No Description");
    EXPECT_EQ(window_->TableDataGrid->model()->index(0, 3).data().toString(), "Int32");

    // A text hit keeps its length: the entry shows the whole text.
    Find<QPushButton>("resetScanButton")->click();
    Choose("valueTypeCombo", "String");
    TypeInto("firstValue", "Hello Tarvok");
    Scan("firstScanButton");
    const int textRow = ResultRow(target_.Address("str"));
    ASSERT_GE(textRow, 0);
    DoubleClick(window_->ScannerDataGrid, textRow, 1);
    ASSERT_EQ(table_.Items().Count(), 2);
    auto* text = qobject_cast<AddressItem*>(table_.Items()[1].get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->ValueType(), ValueDataType::String);
    EXPECT_GT(text->Length(), 0);
    // The value may not be there at once, so the test lets events run for up to ten seconds. Too
    // short a length would show a part of the text and time out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return text->Value() == "Hello Tarvok"; }, 10000))
        << text->Value().toStdString();
}

TEST_F(MainWindowScanTest, AddSelectedItemsAddsEveryPickedResultAndNothingWithoutSelection)
{
    FirstScanForI32();
    Find<QToolButton>("addSelectedButton")->click();
    window_->ScannerItemsTapped();
    EXPECT_EQ(table_.Items().Count(), 0) << "nothing selected, nothing added";

    const int row = ResultRow(i32_);
    ASSERT_GE(row, 0);
    window_->ScannerDataGrid->selectRow(row);
    Find<QToolButton>("addSelectedButton")->click();
    ASSERT_EQ(table_.Items().Count(), 1);
    EXPECT_EQ(qobject_cast<AddressItem*>(table_.Items()[0].get())->Address(), Hex(i32_));
}

TEST_F(MainWindowScanTest, RegionCheckBoxesDriveTheRegionPreferences)
{
    struct Case {
        const char* box;
        ScanRegionPreference (ScanSettingsBase::*get)() const;
    };
    const Case cases[] = {
        {"writableCheck", &ScanSettingsBase::Writeable},
        {"executableCheck", &ScanSettingsBase::Executable},
        {"sharedCheck", &ScanSettingsBase::Shared},
    };
    // A reference, so the checks in the loop see the changes made through the boxes.
    const ScanSettings& settings = Scanner()->Settings();
    EXPECT_EQ(Find<QCheckBox>("writableCheck")->checkState(), Qt::Checked);
    EXPECT_EQ(Find<QCheckBox>("executableCheck")->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Find<QCheckBox>("sharedCheck")->checkState(), Qt::Unchecked);
    // Each box ends at Unchecked, so the scan below runs with all three preferences at Exclude.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        auto* box = Find<QCheckBox>(c.box);
        for (auto [state, preference] : {std::pair{Qt::Checked, ScanRegionPreference::Include},
                                         std::pair{Qt::PartiallyChecked, ScanRegionPreference::DontCare},
                                         std::pair{Qt::Unchecked, ScanRegionPreference::Exclude}}) {
            box->setCheckState(state);
            EXPECT_EQ((settings.*c.get)(), preference);
        }
    }
    // Excluding writable memory leaves the planted value out of the scan.
    Find<QCheckBox>("writableCheck")->setCheckState(Qt::Unchecked);
    FirstScanForI32();
    EXPECT_EQ(ResultRow(i32_), -1);
}

// The hotkeys as the keyboard delivers them: records on the FIFO.
class MainWindowHotkeyTest : public MainWindowScanTest
{
protected:
    void Press(uint16_t code)
    {
        // The FIFO is opened at the first press and stays open, so the reader meets no end of data
        // between keys. With O_NONBLOCK the open fails when nobody reads, which is reported
        // instead of hanging the test.
        if (writer_ < 0)
            writer_ = ::open(keyboard_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(writer_, 0);
        // Laid out like input_event on 64-bit Linux: 16 bytes of time, left zero, then type, code
        // and value. Type 1 is a key event and value 1 a press.
        unsigned char record[24] = {};
        const uint16_t type = 1;
        const int32_t value = 1;
        std::memcpy(record + 16, &type, 2);
        std::memcpy(record + 18, &code, 2);
        std::memcpy(record + 20, &value, 4);
        ASSERT_EQ(::write(writer_, record, sizeof record), 24);
    }
    // Waits until the scan counter reaches count and the scan is over.
    bool ScansReach(int count)
    {
        // Both conditions are needed: the counter alone doesn't say that the scan is over, and the
        // busy flag is also clear before the key arrives. The wait runs events, so the window can
        // react meanwhile.
        return QTest::qWaitFor(
            [&] { return Scanner()->Settings().NumberOfScans() == count && !Scanner()->Progress().IsBusy(); }, 60000);
    }
    void TearDown() override
    {
        if (writer_ >= 0)
            ::close(writer_);
        MainWindowScanTest::TearDown();
    }
    int writer_ = -1;
};

TEST_F(MainWindowHotkeyTest, F9ScansFirstAndTheOtherKeysChooseTheirNextScan)
{
    ASSERT_TRUE(keyboardEngine_->IsListening());
    Choose("valueTypeCombo", "Int32");
    Choose("scanOptionCombo", "Exact Value");
    TypeInto("firstValue", QString::number(Planted::I32));
    Press(67); // F9
    ASSERT_TRUE(ScansReach(1));
    EXPECT_GE(ResultRow(i32_), 0);
    EXPECT_NE(Find<QLabel>("foundLabel")->text(), "Found: 0");

    struct Case {
        uint16_t code;
        RescanOption option;
        const char* shown;
    };
    // Linux key codes: 68 is F10, 87 F11, 104 Page Up and 109 Page Down.
    const Case cases[] = {
        {68, RescanOption::Changed, "Changed"},
        {87, RescanOption::Unchanged, "Unchanged"},
        {104, RescanOption::Increased, "Increased"},
        {109, RescanOption::Decreased, "Decreased"},
    };
    int scans = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Press(c.code);
        // Counts on from the F9 scan, so the four keys must bring the counter to 2, 3, 4 and 5.
        ASSERT_TRUE(ScansReach(++scans));
        EXPECT_EQ(Scanner()->Settings().GetRescanOption(), c.option);
        EXPECT_EQ(Find<QComboBox>("rescanOptionCombo")->currentText(), c.shown);
    }
}

TEST_F(MainWindowHotkeyTest, F10BeforeAnyScanChoosesChangedAndScansFirst)
{
    Choose("valueTypeCombo", "Int32");
    TypeInto("firstValue", QString::number(Planted::I32));
    Press(68); // F10
    ASSERT_TRUE(ScansReach(1));
    // F10 sets the option for next scans, but the scan it starts is still a first one, for the
    // value typed above.
    EXPECT_EQ(Scanner()->Settings().GetRescanOption(), RescanOption::Changed);
    EXPECT_GE(ResultRow(i32_), 0) << "the first scan used the first-scan option";
}

TEST_F(MainWindowHotkeyTest, KeysDuringAScanOrBeforeAttachDoNothing)
{
    FirstScanForI32();
    Choose("rescanOptionCombo", "Exact Value");
    // Clicked directly, because Scan would wait for the end and the keys must arrive while the
    // scan is busy. For the same reason the key handler is called below without the detour over
    // the FIFO.
    Find<QPushButton>("nextScanButton")->click();
    ASSERT_TRUE(Scanner()->Progress().IsBusy()) << "the busy flag is set before the scan's task starts";
    for (EventCodes key : {EventCodes::KEY_F9, EventCodes::KEY_F10, EventCodes::KEY_F11, EventCodes::KEY_PAGEUP,
                           EventCodes::KEY_PAGEDOWN})
        window_->Keyboard_KeyPressed(key);
    ASSERT_TRUE(Scanner()->WaitForScan(60000));
    // One first scan and one next scan; a key let through would have raised the number or replaced
    // Exact Value with its own option.
    EXPECT_EQ(Scanner()->Settings().NumberOfScans(), 2);
    EXPECT_EQ(Scanner()->Settings().GetRescanOption(), RescanOption::ExactValue);

    // A window whose hub has attached nothing ignores the keys.
    MemoryEngine idle(keyboard_ + "-none");
    MainWindow other(&idle, &table_, keyboardEngine_.get());
    other.Keyboard_KeyPressed(EventCodes::KEY_F9);
    other.Keyboard_KeyPressed(EventCodes::KEY_F10);
    EXPECT_EQ(idle.MemoryScanner(), nullptr);
}

} // namespace
