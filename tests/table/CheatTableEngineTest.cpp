/*
 * Exercises a CheatTableEngine against live child processes: its entries are refreshed in the
 * background, written when edited and held at their value while active. The tests change memory
 * through the target's own commands, then look at the entry's value or ask the target what it now
 * holds. Waiting is done with QTest::qWaitFor, which keeps the event loop running so that
 * refreshes can arrive on the UI thread. Attaching goes through the shared MemoryEngine instance,
 * so a test attaches its own target before it adds entries.
 */
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include <QTest>
#include <gtest/gtest.h>

#include "RecordingDialogs.h"
#include "TestTarget.h"
#include "process/LinuxApi.h"
#include "process/MemoryEngine.h"
#include "table/AddressItem.h"
#include "table/CheatTableEngine.h"
#include "table/SaveLoad.h"
#include "table/ScriptItem.h"

namespace {

using namespace std::chrono_literals;

// Builds an entry that belongs to no table yet, so no refresh touches it. Setting the address can
// already read a value, as the pointer test below relies on.
std::shared_ptr<AddressItem> Entry(uint64_t address, ValueDataType type = ValueDataType::Int32, int32_t length = 0)
{
    auto entry = std::make_shared<AddressItem>();
    entry->SetLength(length);
    entry->SetAddress(QString::fromStdString(TestTarget::Hex(address)));
    entry->SetValueType(type);
    return entry;
}

// A target of its own, attached to the program's hub, and a table refreshing at the usual rate.
class TableRefresh : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(MemoryEngine::Instance().Attach(target.Pid())); }

    // The table and the test share the entry, so it can still be inspected after the table drops
    // it.
    std::shared_ptr<AddressItem> Add(uint64_t address, ValueDataType type = ValueDataType::Int32, int32_t length = 0)
    {
        auto entry = Entry(address, type, length);
        table.Items().Add(entry);
        return entry;
    }

    // Lets `n` more ticks reach the UI thread.
    void Ticks(uint64_t n)
    {
        // The goal is fixed before waiting, counted from the present tick. A failed ASSERT leaves
        // only this helper; the calling test runs on with the failure recorded.
        const uint64_t until = table.TickCount() + n;
        ASSERT_TRUE(QTest::qWaitFor([&] { return table.TickCount() >= until; }, 10000));
    }

    // Returns as soon as the value matches, so ms is only the longest wait.
    static bool Shows(const AddressItem& entry, const QString& value, int ms = 2000)
    {
        return QTest::qWaitFor([&] { return entry.Value() == value; }, ms);
    }

    // Destroyed in reverse order: the table stops refreshing before its target is killed.
    TestTarget target;
    CheatTableEngine table;
    RecordingDialogs dialogs;
};

TEST_F(TableRefresh, EntriesFollowTheTargetsValues)
{
    struct Case {
        const char* name;
        ValueDataType type;
        int32_t length;
        const char* shown;
    };
    // The byte array has length 3 but shows four bytes, while the string's length 12 is its exact
    // number of characters.
    const std::vector<Case> cases = {
        {"i32", ValueDataType::Int32, 0, "-123456789"},   {"u16", ValueDataType::UInt16, 0, "48879"},
        {"u32", ValueDataType::Int32Hex, 0, "DEADBEEF"},  {"i8", ValueDataType::SByte, 0, "-5"},
        {"f64", ValueDataType::Double, 0, "-2.25"},       {"str", ValueDataType::String, 12, "Hello Tarvok"},
        {"bytes", ValueDataType::ByteArray, 3, "00 01 02 03"},
    };
    std::vector<std::shared_ptr<AddressItem>> entries;
    for (const Case& c : cases)
        entries.push_back(Add(target.Address(c.name), c.type, c.length));
    auto script = std::make_shared<ScriptItem>();
    table.Items().Add(script);
    // Address 1 lies in the lowest page, which Linux normally keeps unmapped, so the read fails.
    auto unreadable = Add(1);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_TRUE(Shows(*entries[i], QString::fromUtf8(cases[i].shown))) << cases[i].name << ": "
                                                                           << entries[i]->Value().toStdString();
    EXPECT_EQ(unreadable->Value(), QStringLiteral("??"));
    EXPECT_EQ(script->Value(), QStringLiteral("<Script>"));

    // A change in the target shows within a second.
    target.Set("i32", "101");
    EXPECT_TRUE(Shows(*entries[0], QStringLiteral("101"), 1000)) << entries[0]->Value().toStdString();
}

TEST_F(TableRefresh, ActiveEntryHoldsItsValueWhileTheTargetWritesAnother)
{
    auto entry = Add(target.Address("i32"));
    ASSERT_TRUE(Shows(*entry, QStringLiteral("-123456789")));
    entry->SetIsActive(true);
    // Lets the refresh see the entry as active before the target writes its own value.
    Ticks(2);
    target.Set("i32", "5");
    // Asks the target itself, so the old value must really be back in its memory and not just on
    // show.
    EXPECT_TRUE(QTest::qWaitFor([&] { return target.Get("i32") == "-123456789"; }, 2000)) << target.Get("i32");
    Ticks(1);
    EXPECT_EQ(entry->Value(), QStringLiteral("-123456789"));

    // No longer active: the target's own writes stay.
    entry->SetIsActive(false);
    // Lets a write-back that is already under way finish, or it could overwrite the 6.
    Ticks(1);
    target.Set("i32", "6");
    Ticks(2);
    EXPECT_EQ(target.Get("i32"), "6");
}

TEST_F(TableRefresh, AnActiveEntryFromAFileIsReadWhileLoadingAndHoldsFromThenOn)
{
    const std::string file = R"([{"$type":"AddressItem","IsActive":true,"Address":")" +
                             TestTarget::Hex(target.Address("i32")) + R"(","Value":"stale","ValueType":7}])";
    auto loaded = SaveLoad::Deserialize(QByteArray::fromStdString(file));
    ASSERT_TRUE(loaded.entries.has_value()) << loaded.error.toStdString();
    auto entry = std::dynamic_pointer_cast<AddressItem>(loaded.entries->at(0));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->IsActive());
    EXPECT_EQ(entry->Value(), QStringLiteral("stale")) << "the file's text stands until the next refresh";
    table.Items().Add(entry);
    // Loading has already read the planted value, though the entry still shows "stale". The 9 is
    // therefore overwritten with -123456789; an entry that took its held value at the first
    // refresh could keep the 9 instead.
    target.Set("i32", "9");
    EXPECT_TRUE(QTest::qWaitFor([&] { return target.Get("i32") == std::to_string(Planted::I32); }, 2000))
        << "holds what it read while loading";
    EXPECT_TRUE(Shows(*entry, QStringLiteral("-123456789")));
}

TEST_F(TableRefresh, EditingAnActiveEntryKeepsTheEdit)
{
    auto entry = Add(target.Address("i32"));
    entry->SetIsActive(true);
    Ticks(2);
    ASSERT_TRUE(entry->ChangeValue(QStringLiteral("777")));
    // No events run between the edit and this check, so ChangeValue itself has written the value.
    EXPECT_EQ(target.Get("i32"), "777");
    EXPECT_EQ(entry->Value(), QStringLiteral("777"));
    // If the entry still held its earlier bytes, these ticks would bring -123456789 back.
    Ticks(3);
    EXPECT_EQ(target.Get("i32"), "777");
    EXPECT_EQ(entry->Value(), QStringLiteral("777"));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(TableRefresh, FailedEditsShowTheirMessageAndWriteNothing)
{
    auto entry = Add(target.Address("i32"));
    // Mapped and then unmapped, this page gives an entry whose address was readable when it was
    // added but cannot be written later.
    const uint64_t page = target.Map(4096, "rw-");
    auto gone = Add(page);
    target.Unmap(page, 4096);

    struct Case {
        std::shared_ptr<AddressItem> entry;
        const char* text;
    };
    // Three ways to fail: text that is no number, a number above the Int32 maximum of 2147483647,
    // and good text with no memory to write to.
    for (const Case& c : {Case{entry, "abc"}, Case{entry, "99999999999"}, Case{gone, "1"}}) {
        SCOPED_TRACE(c.text);
        dialogs.shown.clear();
        EXPECT_FALSE(c.entry->ChangeValue(QString::fromUtf8(c.text)));
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Error"));
        EXPECT_FALSE(dialogs.shown[0].message.isEmpty());
        EXPECT_EQ(target.Get("i32"), std::to_string(Planted::I32));
    }
    // The list is cleared for each case, so this is the message of the last one, the unmapped
    // page.
    EXPECT_EQ(dialogs.shown[0].message.toStdString(), std::string(LinuxApi::WriteFailedMessage));
}

// Answers like the desktop's modal box: events run while it is open.
class ModalErrorBox final : public TableDialogs
{
public:
    // Installs itself for as long as it lives. The destructor leaves no dialogs installed and does
    // not put back earlier ones. The callback runs inside ShowMessage, so whatever it refers to
    // must outlive the box.
    explicit ModalErrorBox(std::function<void()> whileOpen) : whileOpen_(std::move(whileOpen)) { Install(this); }
    ~ModalErrorBox() override { Install(nullptr); }
    MessageBoxButton ShowMessage(const QString&, const QString&, MessageBoxButton) override
    {
        whileOpen_();
        return MessageBoxButton::OK;
    }
    QString PickSavePath() override { return QString(); }
    QString PickOpenPath() override { return QString(); }

private:
    std::function<void()> whileOpen_;
};

TEST_F(TableRefresh, TheTableKeepsRefreshingWhileAFailedEditShowsItsError)
{
    const uint64_t page = target.Map(4096, "rw-");
    auto gone = Add(page);
    target.Unmap(page, 4096);
    auto good = Add(target.Address("i32"));
    ASSERT_TRUE(Shows(*good, QStringLiteral("-123456789")));

    // Both start at the failing value, so the test also fails if the box is never shown.
    bool lockedWhileOpen = true;
    bool followedWhileOpen = false;
    ModalErrorBox box([&] {
        // Taken from another thread, as the refresh worker would take it.
        std::mutex& entryLock = gone->RefreshState()->mutex;
        // A thread must not try_lock a std::mutex it already holds, and ChangeValue runs on this
        // one, so the attempt needs its own thread.
        lockedWhileOpen = !std::async(std::launch::async, [&] {
                               // The refresh may hold the lock for a moment, so it is tried for
                               // about a second (100 times 10 ms) before it counts as held.
                               for (int i = 0; i < 100; ++i) {
                                   if (entryLock.try_lock()) {
                                       entryLock.unlock();
                                       return true;
                                   }
                                   std::this_thread::sleep_for(10ms);
                               }
                               return false;
                           }).get();
        if (lockedWhileOpen)
            return; // events now would wait on that lock for ever
        target.Set("i32", "31");
        // Runs events inside the callback, as a modal box would, while ChangeValue is still
        // waiting for its answer.
        followedWhileOpen = Shows(*good, QStringLiteral("31"), 3000);
    });
    EXPECT_FALSE(gone->ChangeValue(QStringLiteral("1")));
    EXPECT_FALSE(lockedWhileOpen) << "the box is shown with the entry locked";
    EXPECT_TRUE(followedWhileOpen) << good->Value().toStdString();
}

TEST_F(TableRefresh, AddressesAreReevaluatedOnEveryFourthTick)
{
    auto entry = std::make_shared<AddressItem>();
    // Brackets mean the address stored at that place; "ptr" first points at the i32 value.
    entry->SetAddress(QString::fromStdString("[" + TestTarget::Hex(target.Address("ptr")) + "]"));
    table.Items().Add(entry);
    ASSERT_EQ(entry->Value(), QStringLiteral("-123456789")) << "set by the address at once";

    // The first move is seen on some re-evaluating tick; the next one only four ticks later.
    target.Set("ptr", TestTarget::Hex(target.Address("u32")));
    // 0xDEADBEEF read as a signed 32-bit number: 3735928559 - 4294967296 = -559038737.
    ASSERT_TRUE(Shows(*entry, QStringLiteral("-559038737"), 4000)) << entry->Value().toStdString();
    const uint64_t seen = table.TickCount();
    const auto moved = static_cast<int64_t>(target.Address("i16"));
    target.Set("ptr", TestTarget::Hex(target.Address("i16")));
    // Watches the address and not the value, as a four-byte read there also takes in the two bytes
    // after the i16.
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry->InternalAddress() == moved; }, 4000));
    const uint64_t followed = table.TickCount();
    // Four ticks, give or take one, since the count is read a little after the tick that saw the
    // change.
    EXPECT_GE(followed - seen, 3u) << "re-evaluated too often";
    EXPECT_LE(followed - seen, 5u);
}

TEST_F(TableRefresh, ABadEntryDoesNotStopTheOthers)
{
    // The two bad entries are added before the good one, so a pass that went in order and gave up
    // at the first failure would never reach it.
    auto tooLong = Add(target.Address("str"), ValueDataType::String, INT32_MAX);
    auto unknownType = Add(target.Address("u8"), static_cast<ValueDataType>(99));
    auto good = Add(target.Address("i32"));
    EXPECT_TRUE(Shows(*good, QStringLiteral("-123456789")));
    target.Set("i32", "42");
    EXPECT_TRUE(Shows(*good, QStringLiteral("42")));
    EXPECT_EQ(tooLong->Value(), QStringLiteral("??"));
    // This entry has never read a value, so activating it must leave the target's text alone.
    tooLong->SetIsActive(true);
    Ticks(2);
    EXPECT_EQ(target.Get("str"), "Hello Tarvok");
}

TEST_F(TableRefresh, AnActiveEntryIsNeverZeroedWhileItsPageIsAwayOrProtected)
{
    const uint64_t page = target.Map(4096, "rw-");
    // Little-endian: 0x10E1 is 16 * 256 + 225 = 4321.
    target.Poke(page, {0xE1, 0x10, 0, 0}); // 4321
    auto entry = Add(page);
    entry->SetIsActive(true);
    ASSERT_TRUE(Shows(*entry, QStringLiteral("4321")));
    Ticks(2);

    // Protected for a while: still held, never zeroed.
    target.Protect(page, 4096, "---");
    Ticks(2);
    // The target needs access to its own page again before it can answer the peek.
    target.Protect(page, 4096, "rw-");
    EXPECT_EQ(target.Peek(page, 4), (std::vector<uint8_t>{0xE1, 0x10, 0, 0}));

    // Gone for a while: unreadable, and what it held is dropped.
    target.Unmap(page, 4096);
    // Waits until a refresh has found the page missing; mapping it again sooner could hide the gap
    // from the table.
    EXPECT_TRUE(Shows(*entry, QStringLiteral("??")));
    Ticks(2);
    uint64_t again = target.Map(4096, "rw-");
    std::vector<uint64_t> others;
    // The kernel picks the address. Pages that land elsewhere stay mapped, so a later call cannot
    // return them again and the old address gets more chances.
    for (int i = 0; i < 8 && again != page; ++i) {
        others.push_back(again);
        again = target.Map(4096, "rw-");
    }
    if (again != page)
        GTEST_SKIP() << "the page did not come back at its address";
    // Little-endian: 0x03E7 is 3 * 256 + 231 = 999.
    target.Poke(page, {0xE7, 0x03, 0, 0}); // 999, written by the target itself
    EXPECT_TRUE(Shows(*entry, QStringLiteral("999")));
    // Time for a write-back of the old 4321, if it were still held.
    Ticks(3);
    EXPECT_EQ(target.Peek(page, 4), (std::vector<uint8_t>{0xE7, 0x03, 0, 0}));
}

TEST(TableAttach, BytesHeldFromOneProcessNeverReachTheNext)
{
    // Two targets without address randomisation have their values at the same addresses.
    const std::vector<std::string> fixed = {"-R", TestTarget::DefaultPath()};
    // setarch turns randomisation off and execs the target in its place, so the pid stays the same
    // and passes the constructor's check.
    TestTarget first("/usr/bin/setarch", fixed);
    TestTarget second("/usr/bin/setarch", fixed);
    if (first.Address("i32") != second.Address("i32"))
        GTEST_SKIP() << "address randomisation could not be turned off";
    // Makes the two processes differ at the shared address, so a write of the first one's bytes
    // would show.
    second.Set("i32", "55");

    ASSERT_TRUE(MemoryEngine::Instance().Attach(first.Pid()));
    CheatTableEngine table;
    auto entry = Entry(first.Address("i32"));
    table.Items().Add(entry);
    entry->SetIsActive(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return table.TickCount() >= 2; }, 10000));
    ASSERT_EQ(entry->Value(), QStringLiteral("-123456789"));

    // The entry stays active across the switch. Bytes still held from the first process would now
    // be written over the 55.
    ASSERT_TRUE(MemoryEngine::Instance().Attach(second.Pid()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry->Value() == QStringLiteral("55"); }, 3000))
        << entry->Value().toStdString();
    // The count runs from the table's creation, not from the switch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return table.TickCount() >= 6; }, 10000));
    EXPECT_EQ(second.Get("i32"), "55");
    // From now on the second process's value is the one held.
    second.Set("i32", "56");
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.Get("i32") == "55"; }, 2000));
}

TEST(TableLifetime, RemovedEntriesStopRefreshingAndTheWorkerStopsPromptly)
{
    TestTarget target;
    ASSERT_TRUE(MemoryEngine::Instance().Attach(target.Pid()));
    auto table = std::make_unique<CheatTableEngine>();
    auto entry = Entry(target.Address("i32"));
    table->Items().Add(entry);
    entry->SetIsActive(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->TickCount() >= 2; }, 10000));
    table->Items().Clear();
    // The test still owns the entry, so it is leaving the table, not being destroyed, that must
    // end the hold.
    const uint64_t ticks = table->TickCount();
    target.Set("i32", "8");
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->TickCount() >= ticks + 2; }, 10000));
    EXPECT_EQ(target.Get("i32"), "8") << "a removed entry holds nothing";

    // An entry destroyed while the worker may hold its state: no crash, no stale value.
    auto lone = Entry(target.Address("i32"));
    table->Items().Add(lone);
    table->Items().RemoveAt(0);
    // Drops the test's last reference, which may leave the worker as the only holder of the
    // entry's state.
    lone.reset();
    // Keeps events running for a while, so late work for the destroyed entry would surface here.
    QTest::qWait(600);

    const auto start = std::chrono::steady_clock::now();
    // Destroying the table ends its worker, so the time taken here includes that stop.
    table.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "the worker is woken, not waited out";
}

} // namespace
