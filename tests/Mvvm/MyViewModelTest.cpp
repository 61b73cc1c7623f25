/*
 * Checks the view-model base through two small subclasses: Plain overrides nothing and shows the
 * defaults, while Named adds an error rule and a setter built on SetAndValidate. Signal spies
 * count what was announced, so the tests compare the stored value, the return value and the
 * notifications of one call.
 */
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "Mvvm/MyViewModel.h"

namespace {

class Plain : public MyViewModel
{
};

// A view-model whose "Name" is in error when empty.
class Named : public MyViewModel
{
public:
    bool SetName(const QString& value) { return SetAndValidate(name, value, QStringLiteral("Name")); }
    QString Verify(const QString& column) const override
    {
        return column == QLatin1String("Name") && name.isEmpty() ? QStringLiteral("empty") : QString();
    }
    QString name;
};

} // namespace

TEST(MyViewModel, DefaultsReportNoError)
{
    Plain vm;
    EXPECT_FALSE(vm.HasError());
    EXPECT_EQ(vm.Verify("Anything"), "");
    EXPECT_FALSE(vm.IsInDesignMode());
}

TEST(MyViewModel, HasErrorUpdatedRaisesOneNotification)
{
    Plain vm;
    QSignalSpy spy(&vm, &MyViewModel::PropertyChanged);
    vm.HasErrorUpdated();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), "HasError");
}

TEST(MyViewModel, SetAndValidateStoresNotifiesAndReportsErrors)
{
    Named vm;
    QSignalSpy changed(&vm, &MyViewModel::PropertyChanged);
    QSignalSpy failed(&vm, &MyViewModel::ValidationFailed);

    EXPECT_TRUE(vm.SetName("a"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(vm.SetName("a")); // equal: no notification
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(failed.count(), 0);

    // False means here that the new value is in error, not that it was unchanged: it is still
    // stored and announced, so the change count goes from 1 to 2.
    EXPECT_FALSE(vm.SetName(""));
    EXPECT_EQ(vm.name, ""); // the invalid value stays stored
    EXPECT_EQ(changed.count(), 2);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(1).toString(), "empty");

    EXPECT_FALSE(vm.SetName("")); // unchanged, but verified again
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(failed.count(), 2);
}
