/*
 * Records what an observable collection tells its listeners and checks it against the calls that
 * caused it. A Journal subscribes to property and collection events and writes both into one
 * sequence, so their order can be compared too. Further tests change the list from inside a
 * notification and put a Qt item model on it, watched by Qt's own model tester.
 */
#include <numeric>
#include <string>
#include <vector>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "Mvvm/ObservableCollectionEx.h"
#include "Mvvm/ObservableListModel.h"

namespace {

// Everything one collection said, in order: property names and collection actions.
struct Journal {
    std::vector<std::string> events;
    std::vector<CollectionChangedEventArgs<int>> changes;
    // The subscriptions hold this and are not taken back, so a journal must not be copied or
    // moved, and the list must not change after the journal is gone.
    explicit Journal(ObservableCollectionEx<int>& list)
    {
        list.SubscribePropertyChanged([this](const std::string& name) { events.push_back(name); });
        list.SubscribeCollectionChanged([this](const CollectionChangedEventArgs<int>& e) {
            // Indexed by the number of the enumerator, so the names must keep the order of
            // CollectionChangeAction: value 2 is written as "replace".
            static const char* names[] = {"add", "remove", "replace", "move", "reset"};
            events.push_back(names[static_cast<int>(e.Action)]);
            changes.push_back(e);
        });
    }
};

std::vector<int> Range(int from, int count)
{
    std::vector<int> v(static_cast<size_t>(count));
    std::iota(v.begin(), v.end(), from);
    return v;
}

TEST(ObservableCollectionEx, BulkAddRaisesOneResetAndNothingPerItem)
{
    struct Case {
        const char* what;
        int before;
        std::vector<int> added;
        bool clearFirst;
        int expectedCount;
    };
    const Case cases[] = {
        {"50000 items", 0, Range(0, 50000), false, 50000},
        {"append to 10", 10, Range(100, 5), false, 15},
        {"replace 10", 10, Range(100, 5), true, 5},
        {"empty range", 3, {}, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ObservableCollectionEx<int> list(Range(0, c.before));
        Journal journal(list);
        list.AddRange(c.added, c.clearFirst);
        // An empty range raises the same three events as 50000 items do, so a listener can't take
        // a reset as proof of a change.
        EXPECT_EQ(journal.events, (std::vector<std::string>{"Count", "Item[]", "reset"}));
        ASSERT_EQ(list.Count(), c.expectedCount);
        if (!c.added.empty()) {
            EXPECT_EQ(list[list.Count() - 1], c.added.back());
        }
        if (c.clearFirst) {
            EXPECT_EQ(list.Items(), c.added);
        }
    }
}

TEST(ObservableCollectionEx, EachItemChangeNotifiesWithItemAndIndex)
{
    ObservableCollectionEx<int> list(std::vector<int>{10, 11, 12, 13});
    Journal journal(list);

    // The list goes from 10 11 12 13 to 10 11 13, then 9 10 11 13, 9 20 11 13, 20 11 13 9 and 20
    // 11 9 before it is cleared.
    list.RemoveAt(2);
    list.Insert(0, 9);
    list.Set(1, 20);
    list.Move(0, 3);
    EXPECT_TRUE(list.Remove(13));
    EXPECT_FALSE(list.Remove(99));
    list.Clear();

    // Replace and move keep the count, so they announce just "Item[]". The failed Remove(99)
    // leaves no event between the last remove and the reset.
    EXPECT_EQ(journal.events, (std::vector<std::string>{"Count", "Item[]", "remove", "Count", "Item[]", "add", "Item[]",
                                                        "replace", "Item[]", "move", "Count", "Item[]", "remove", "Count",
                                                        "Item[]", "reset"}));
    const auto& removed = journal.changes[0];
    EXPECT_EQ(removed.OldItem, 12);
    EXPECT_EQ(removed.OldIndex, 2);
    EXPECT_EQ(journal.changes[1].NewItem, 9);
    EXPECT_EQ(journal.changes[1].NewIndex, 0);
    EXPECT_EQ(journal.changes[2].OldItem, 10);
    EXPECT_EQ(journal.changes[2].NewItem, 20);
    EXPECT_EQ(journal.changes[3].NewItem, 9);
    EXPECT_EQ(journal.changes[3].OldIndex, 0);
    EXPECT_EQ(journal.changes[3].NewIndex, 3);
    EXPECT_TRUE(list.Empty());
    EXPECT_THROW(list.RemoveAt(0), std::out_of_range);
}

TEST(ObservableCollectionEx, ChangesFromInsideANotificationNeedASingleListener)
{
    ObservableCollectionEx<int> list;
    bool nested = false;
    list.SubscribeCollectionChanged([&](const CollectionChangedEventArgs<int>& e) {
        // Without the flag the nested Add(2) would notify this same listener and add again without
        // end.
        if (e.Action == CollectionChangeAction::Add && !nested) {
            nested = true;
            list.Add(2);
        }
    });
    list.Add(1);
    EXPECT_EQ(list.Items(), (std::vector<int>{1, 2}));

    nested = false;
    list.SubscribeCollectionChanged([](const CollectionChangedEventArgs<int>&) {});
    try {
        list.Add(3);
        FAIL() << "a nested change with two listeners went through";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Observable Collection Reentrancy Not Allowed");
    }
    // The block ends with the notification, also when it failed.
    list.Add(4);
    // 3 stays although its Add threw, since an item is stored before the listeners hear of it. The
    // flag is still set from that attempt, so Add(4) starts no nested change.
    EXPECT_EQ(list.Items(), (std::vector<int>{1, 2, 3, 4}));
}

TEST(ObservableListModel, FollowsTheCollectionAsAConsistentItemModel)
{
    ObservableCollectionEx<int> list(Range(0, 3));
    ObservableListModel<int> model(list, {"Value", "Double"}, [](const int& v, int column, int role) -> QVariant {
        if (role != Qt::DisplayRole)
            return {};
        return column == 0 ? v : 2 * v;
    });
    // Fails the test on any inconsistency between what the model says and what it signals.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);

    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Double");
    EXPECT_EQ(model.data(model.index(2, 1)).toInt(), 4);

    list.AddRange(Range(10, 1000));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_EQ(model.rowCount(), 1003);

    list.Add(7);
    list.Insert(0, 5);
    list.RemoveAt(1);
    list.Set(0, 6);
    // One move goes down and one up because Qt counts a move's target row before the row is taken
    // out: row 0 to 4 has to be announced with destination 5, row 4 to 0 with destination 0.
    list.Move(0, 4);
    list.Move(4, 0);
    list.Clear();
    list.AddRange(std::vector<int>{1, 2});
    EXPECT_EQ(inserts.count(), 2);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(1, 0)).toInt(), 2);
}

} // namespace
