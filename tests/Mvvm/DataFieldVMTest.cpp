/*
 * Checks the text-backed fields: when a change is notified, when the text is converted, how
 * failures turn into error texts and how an address field resolves through a memory engine.
 * CountingField supplies a conversion that counts its runs, which makes caching visible as a
 * number. Observed collects the notifications of a view model, while the update callback handed to
 * the field raises its counter. The address test must attach to a running target before it
 * evaluates its expressions.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Mvvm/AddressVM.h"
#include "Mvvm/DataFieldVM.h"
#include "TestTarget.h"
#include "process/MemoryEngine.h"

namespace {

// A field of integers that counts its conversions; "throw" makes the conversion throw.
class CountingField : public DataFieldVMT<int>
{
public:
    explicit CountingField(std::function<void()> onUpdated) : DataFieldVMT<int>(std::move(onUpdated)) {}
    mutable int conversions = 0;
    std::string throwWith;

protected:
    QString OnNewValue(const int& value) const override { return QString::number(value); }
    QString ConvertToValue(int& value) const override
    {
        // Counted before anything can throw, so failed conversions count too. The counter is
        // mutable because this override is const.
        ++conversions;
        if (StringValue() == "throw")
            throw std::runtime_error(throwWith);
        bool ok = false;
        value = StringValue().toInt(&ok);
        return ok ? QString() : StringValue() + " is no number";
    }
};

struct Observed {
    std::vector<QString> notifications;
    int updates = 0;
    void Watch(MyViewModel& vm)
    {
        // The connection captures this object, so it must outlive the view model's signals. The
        // test declares it before the field, so it is destroyed after it.
        QObject::connect(&vm, &MyViewModel::PropertyChanged, [this](const QString& n) { notifications.push_back(n); });
    }
};

TEST(DataFieldVM, TextChangesNotifyOnceAndErrorsAreComputedLazily)
{
    Observed seen;
    CountingField field([&] { ++seen.updates; });
    seen.Watch(field);

    EXPECT_EQ(field.StringValue(), "");
    field.SetStringValue("12");
    field.SetStringValue("12"); // the same text: nothing
    EXPECT_EQ(seen.notifications, std::vector<QString>{"StringValue"});
    EXPECT_EQ(seen.updates, 1);
    EXPECT_EQ(field.conversions, 0);

    EXPECT_FALSE(field.HasError());
    EXPECT_FALSE(field.HasError());
    EXPECT_EQ(field.Verify("StringValue"), "");
    // Two HasError calls and a Verify share one conversion: the error is cached until the text
    // changes.
    EXPECT_EQ(field.conversions, 1);
    // Value converts again instead of using the cached check, which brings the count to 2. The
    // count of 3 further down relies on that.
    EXPECT_EQ(field.Value(), 12);

    field.SetStringValue("x1");
    EXPECT_TRUE(field.HasError());
    EXPECT_TRUE(field.HasError());
    EXPECT_EQ(field.Verify("StringValue"), "x1 is no number");
    EXPECT_EQ(field.Verify("Other"), "");
    EXPECT_EQ(field.conversions, 3); // one for the errors, one for Value above
    EXPECT_THROW(field.Value(), FormatError);
    QVariant converted;
    EXPECT_EQ(field.ConvertToObjectValue(converted), "x1 is no number");

    field.SetValue(40);
    EXPECT_EQ(field.StringValue(), "40");
    field.SetObjectValue(QVariant(41));
    EXPECT_EQ(field.ObjectValue().toInt(), 41);
    EXPECT_TRUE(field.IsNull() == false);
    field.SetStringValue(QString()); // null reads as empty
    EXPECT_EQ(field.StringValue(), "");
    EXPECT_TRUE(field.IsNull());

    seen.notifications.clear();
    // Taken as a baseline because the calls since the last count may have converted as well.
    const int before = field.conversions;
    field.Revalidate();
    // Only HasError is announced, since the text itself did not change.
    EXPECT_EQ(seen.notifications, std::vector<QString>{"HasError"});
    field.HasError();
    EXPECT_EQ(field.conversions, before + 1);
}

TEST(DataFieldVM, AThrowingConversionBecomesItsErrorText)
{
    CountingField field([] {});
    field.SetStringValue("throw");
    // Setting this after the text is early enough, because the conversion does not run before
    // Verify asks for the error.
    field.throwWith = "conversion blew up";
    EXPECT_EQ(field.Verify("StringValue"), "conversion blew up");
    // The detour through "x" is needed: setting "throw" twice in a row would be no change, and
    // Verify would return the cached first message.
    field.SetStringValue("x");
    field.SetStringValue("throw");
    field.throwWith = "";
    // An exception with an empty message falls back to a general text that quotes the input.
    EXPECT_EQ(field.Verify("StringValue"), "Could not convert it from a string: throw");
}

TEST(DataFieldVM, MissingCallbacksAreArgumentErrors)
{
    try {
        CountingField field{std::function<void()>()};
        FAIL();
    } catch (const std::invalid_argument& e) {
        // The exception text is just the name of the missing argument.
        EXPECT_STREQ(e.what(), "onUpdated");
    }
    try {
        CachedValidationError error{std::function<QString()>()};
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "checkError");
    }
}

TEST(AddressVM, ValidatesAndNamesAddressesThroughTheHub)
{
    MemoryEngine hub("/nonexistent/tarvok-test-keyboard");
    AddressVM zero([] {}, &hub);
    EXPECT_EQ(zero.StringValue(), "0");
    EXPECT_FALSE(zero.HasError());
    EXPECT_EQ(zero.Value(), 0u);

    // Expressions evaluate only against an attached process.
    TestTarget target;
    ASSERT_TRUE(hub.Attach(target.Pid()));
    struct Case {
        const char* text;
        bool hasError;
        uint64_t value;
    };
    // Hex digits are accepted with or without 0x. The 0 in the last row is a filler: Value is not
    // called for a case with an error.
    const Case cases[] = {
        {"7FFE1234ABC0", false, 0x7FFE1234ABC0},
        {"0x401000", false, 0x401000},
        {"nothing-here", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        AddressVM field([] {}, &hub);
        field.SetStringValue(c.text);
        EXPECT_EQ(field.HasError(), c.hasError);
        if (c.hasError) {
            EXPECT_FALSE(field.Verify("StringValue").isEmpty());
        } else {
            EXPECT_EQ(field.Value(), c.value);
        }
    }

    // Taken from the running target, as the load address can differ from run to run.
    const uint64_t base = hub.Modules()->MainModule()->ModBaseAddr;
    AddressVM field(base, [] {}, &hub);
    EXPECT_EQ(field.StringValue(), "tarvok-test-target+0");
    field.SetValue(base + 0x10);
    // An address inside a module is shown as module name plus offset, in hex without a prefix:
    // base + 0x10 ends in "+10", not "+16".
    EXPECT_EQ(field.StringValue(), "tarvok-test-target+10");
}

} // namespace
