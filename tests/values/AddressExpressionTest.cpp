/*
 * Checks how address expressions turn into addresses, against a live target process whose planted
 * values have known addresses. Most tests pass text through Eval, which folds VerifyAddress's
 * value and error into one string, and compare it with an address the target reported or a module
 * base. Others use the evaluator, the address field or the name lookup directly. The fixture's
 * target and hub live for the whole suite, so a test that changes the hub must leave it attached
 * and with the NewMem symbol set. The last test uses its own hub that is never attached.
 */
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Mvvm/AddressVM.h"
#include "TestTarget.h"
#include "process/MemoryEngine.h"
#include "process/ModulesEngine.h"
#include "process/SymbolEngine.h"
#include "values/AddressEvaluator.h"
#include "values/TargetAddressContext.h"

namespace {

// One target and one hub attached to it, shared by the tests of this file.
class AddressExpression : public ::testing::Test
{
protected:
    // The target has to be running before its pid can be attached to, and the custom symbol is set
    // on the attached hub. Several tests rely on NewMem being 0x10000000.
    static void SetUpTestSuite()
    {
        target_ = new TestTarget();
        hub_ = new MemoryEngine("/nonexistent/tarvok-test-keyboard");
        ASSERT_TRUE(hub_->Attach(target_->Pid()));
        hub_->Symbols()->CustomSymbols().Set("NewMem", 0x10000000);
    }
    static void TearDownTestSuite()
    {
        // The hub goes first, while the process it is attached to still has its TestTarget.
        delete hub_;
        delete target_;
        hub_ = nullptr;
        target_ = nullptr;
    }

    static std::string Hex(uint64_t v) { return TestTarget::Hex(v); }
    // Looked up on each call, not cached, so it follows the hub's current module list. It needs an
    // attached hub with a main module.
    static uint64_t Base() { return hub_->Modules()->MainModule()->ModBaseAddr; }
    static uint64_t Libc()
    {
        const ModuleEntry* libc = hub_->Modules()->GetModuleFromName("libc.so.6");
        return libc ? libc->ModBaseAddr : 0;
    }

    // The value, or "unresolved: <error>" when VerifyAddress reported an error.
    static std::string Eval(const std::string& text)
    {
        uint64_t value = 0;
        std::string error;
        // The returned flag is ignored: the error text alone decides, so a value of 0 without an
        // error shows as "0".
        hub_->VerifyAddress(text, value, error);
        if (!error.empty())
            return "unresolved: " + error;
        return Hex(value);
    }

    static TestTarget* target_;
    static MemoryEngine* hub_;
};

TestTarget* AddressExpression::target_ = nullptr;
MemoryEngine* AddressExpression::hub_ = nullptr;

TEST_F(AddressExpression, NumbersModulesAndSymbols)
{
    // Libc() gives 0 when the module is not found, which would make the libc rows below expect
    // meaningless addresses.
    ASSERT_NE(Libc(), 0u);
    struct Case
    {
        std::string text;
        uint64_t value;
    };
    // Operands are hex and operators apply in reading order: "1+2*3" is (1+2)*3 = 9, and "10/3" is
    // 16/3 = 5. The rows with many Fs pin down signed 64-bit behaviour: FFFFFFFFFFFFFFFF is -1, so
    // alone it gives 0 as a negative result, while its square is 1. The smallest signed value
    // divided by -1 has a quotient that does not fit, and 0 is expected.
    const Case cases[] = {
        {"7FF6A000", 0x7FF6A000},
        {"0x10", 0x10},
        {"0X10", 0x10},
        {"10", 0x10}, // addresses are always hex
        {"add", 0xADD},
        {"0", 0},
        {"$process", Base()},
        {"$process+10", Base() + 0x10},
        {"TARVOK-TEST-TARGET+10", Base() + 0x10}, // a name with dashes, case ignored
        {"tarvok-test-target", Base()},
        {"\"tarvok-test-target\"+10", Base() + 0x10},
        {"libc.so.6+1000", Libc() + 0x1000},
        {"libc.so.6 + 1000", Libc() + 0x1000}, // blanks around operands
        {"10 + 0x20", 0x30},
        {"10 + 20", 0x30},
        {" 0x20", 0x20},
        {"newmem+4", 0x10000004},
        {"NEWMEM", 0x10000000},
        {"1+2*3", 9}, // strictly left to right
        {"10/3", 5},
        {"-5", 5}, // a leading operator has nothing to act on
        {"5-10", 0}, // negative results give 0, without an error
        {"8000000000000000/FFFFFFFFFFFFFFFF", 0},
        {"FFFFFFFFFFFFFFFF", 0},
        {"FFFFFFFFFFFFFFFF*FFFFFFFFFFFFFFFF", 1}, // wraps at 64 bits
    };
    // The streamed text names the failing row, since all rows share one assertion.
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.text), Hex(c.value)) << c.text;
}

TEST_F(AddressExpression, PointerReadsNest)
{
    const std::string ptr = Hex(target_->Address("ptr"));
    const std::string chain = Hex(target_->Address("chain"));
    const uint64_t i32 = target_->Address("i32");
    const uint64_t end = target_->Address("chain_end");
    struct Case
    {
        std::string text;
        uint64_t value;
    };
    // "ptr" holds the address of i32. "chain" holds the address of chain_mid, which holds that of
    // chain_end, so two nested reads give chain_end's address and a third gives its planted value.
    // The last row writes ptr as an offset from the main module, so arithmetic inside the brackets
    // must finish before the read.
    const Case cases[] = {
        {"[" + ptr + "]", i32},
        {"[" + ptr + "]+10", i32 + 0x10},
        {"[0x" + ptr + "] + 4", i32 + 4},
        {"10+[" + ptr + "]", i32 + 0x10},
        {"[" + ptr + "]+[" + ptr + "]", i32 * 2},
        {"[[" + chain + "]]", end},
        {"[[" + chain + "]+0]+8", end + 8},
        {"[ [" + chain + "] ]", end},
        {"[[[" + chain + "]]]", 0x1122334455667788},
        {"[$process+" + Hex(target_->Address("ptr") - Base()) + "]", i32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.text), Hex(c.value)) << c.text;
}

TEST_F(AddressExpression, ModuleSymbolsByName)
{
    // Without module symbols the names below cannot resolve, so the test is skipped, not failed.
    if (hub_->Symbols()->Symbols().empty())
        GTEST_SKIP() << "the symbol table lists no module symbols";
    const uint64_t i32 = target_->Address("i32");
    EXPECT_EQ(Eval("tarvok_i32"), Hex(i32));
    EXPECT_EQ(Eval("tarvok_i32 + 4"), Hex(i32 + 4));
    EXPECT_EQ(Eval("[tarvok_ptr]"), Hex(i32));
    EXPECT_EQ(Eval("[\"tarvok_ptr\"]-4"), Hex(i32 - 4));
    // Module symbols are matched with their case, unlike module names and the custom symbol NewMem
    // in the tests above.
    EXPECT_EQ(Eval("TARVOK_I32"), "unresolved: Unable To Get Address Dont Know What TARVOK_I32 Means");
}

TEST_F(AddressExpression, UnresolvedPartsMakeTheWholeExpressionUnresolved)
{
    const std::string ptr = Hex(target_->Address("ptr"));
    // One bad part fails the whole text, and the message must quote the complete expression, not
    // just that part.
    const char* texts[] = {
        "zz",
        "10+zz",              // an unknown name at the end
        "libc.so.6+1000+typo",
        "zz+10",
        "[zz]+10",            // an unknown name inside brackets
        "[0]",                // an unreadable pointer
        "[[0]+8]",
        "10/0",               // division by zero
        "$process[8]",        // text left between operands
        "10\"libc.so.6\"",
        "10 20",
        "10#",                // a character that belongs to no operand
        "[10",                // an unclosed bracket
        "10]",
        "\"no such module\"+10",
        "libc.so",            // modules are matched by their whole file name
    };
    for (const char* text : texts)
        EXPECT_EQ(Eval(text), std::string("unresolved: Unable To Get Address Dont Know What ") + text + " Means")
            << text;
    // GetAddress has no error output, so an unresolved expression comes back as 0.
    EXPECT_EQ(hub_->GetAddress("10+zz"), 0u);
    std::string endless = "tarvok-test-target";
    // Grows the 18-character name two at a time to 4098 characters. Every dash could be part of a
    // name or a minus, and the message must still hold the full text.
    while (endless.size() <= 4096)
        endless += "-x";
    EXPECT_EQ(Eval(endless), "unresolved: Unable To Get Address Dont Know What " + endless + " Means");
    // A valid expression still resolves after all the failures.
    EXPECT_EQ(hub_->GetAddress("[" + ptr + "]"), target_->Address("i32"));
}

TEST_F(AddressExpression, AnExpressionMayReallyEqualAllOnes)
{
    // The old sentinel value: a pointer holding all ones is read, not taken for "unresolved".
    auto result = AddressEvaluator::Evaluate("[" + Hex(target_->Address("all_ones")) + "]",
                                             TargetAddressContext(hub_->Target()));
    EXPECT_TRUE(result.resolved);
    // The resolved flag, not a special value, tells success from failure, so -1 can be a real
    // result. VerifyAddress turns the negative value into 0, yet the full value takes part in
    // arithmetic: -1 + 0x11 is 0x10.
    EXPECT_EQ(result.value, -1);
    EXPECT_EQ(Eval("[" + Hex(target_->Address("all_ones")) + "]"), "0");
    EXPECT_EQ(Eval("[" + Hex(target_->Address("all_ones")) + "]+11"), "10");
}

TEST_F(AddressExpression, NamesReadBackToTheirAddress)
{
    // Whatever name the hub picks for an address, evaluating that name must lead back to the same
    // address. The three cases are a planted global, a spot inside libc and the very start of the
    // main module.
    for (uint64_t address : {target_->Address("i32"), Libc() + 0x1234, Base()}) {
        const std::string name = hub_->GetNameFromAddress(address, false, true, true);
        EXPECT_EQ(hub_->GetAddress(name), address) << name;
    }
    // This address is known through the custom symbol set for the suite.
    EXPECT_EQ(hub_->GetAddress(hub_->GetNameFromAddress(0x10000000, false, true, true)), 0x10000000u); // NewMem
}

TEST_F(AddressExpression, AddressFieldValidatesThroughTheEvaluator)
{
    int updates = 0;
    // The callback counts change notices. Construction must not trigger one, as the first edit
    // below expects a count of exactly 1.
    AddressVM field([&] { ++updates; }, hub_);
    EXPECT_EQ(field.StringValue(), "0");
    EXPECT_FALSE(field.HasError());
    EXPECT_EQ(field.Value(), 0u);

    field.SetStringValue("$process+10");
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(field.HasError());
    EXPECT_EQ(field.Value(), Base() + 0x10);
    field.SetStringValue("$process+10");
    EXPECT_EQ(updates, 1); // the same text changes nothing

    field.SetStringValue("nosuchname");
    EXPECT_TRUE(field.HasError());
    // Verify takes a property name and reports the error only under "StringValue"; another name
    // gives an empty text.
    EXPECT_EQ(field.Verify("StringValue"), "Unable To Get Address Dont Know What nosuchname Means");
    EXPECT_EQ(field.Verify("Other"), "");
    // While the text is unresolved there is no number to return, so Value throws instead of giving
    // 0.
    EXPECT_THROW(field.Value(), FormatError);

    field.SetValue(Base());
    // Setting a number rewrites the text as module plus offset, even for offset 0, and clears the
    // earlier error.
    EXPECT_EQ(field.StringValue(), "tarvok-test-target+0");
    EXPECT_FALSE(field.HasError());

    AddressVM start(target_->Address("i32"), [] {}, hub_);
    EXPECT_EQ(start.Value(), target_->Address("i32"));
}

// Four threads keep evaluating while this thread attaches again three times. A worker may see 0
// while the modules are being replaced, but any other result must be the right address.
TEST_F(AddressExpression, EvaluationDuringReattachIsSafe)
{
    std::atomic<bool> stop{false};
    // Workers only count mismatches; the count is checked after they have been joined.
    std::atomic<int> wrong{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&] {
            while (!stop) {
                const uint64_t v = hub_->GetAddress("$process+10");
                if (v != 0 && v != Base() + 0x10)
                    ++wrong;
            }
        });
    }
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(hub_->Attach(target_->Pid()));
    // Must come before the joins, since the workers loop until they see it.
    stop = true;
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(wrong, 0);
    // Sets the symbol again after the attaches, so tests that use NewMem do not depend on running
    // before this one.
    hub_->Symbols()->CustomSymbols().Set("NewMem", 0x10000000);
}

TEST(AddressExpressionDetached, EverythingIsZeroWithoutError)
{
    MemoryEngine hub("/nonexistent/tarvok-test-keyboard");
    for (const char* text : {"10", "zz", "", "[10]"}) {
        // Both outputs start with other values, so the checks prove that VerifyAddress overwrites
        // them. Without a target even the plain number "10" gives false, 0 and no error.
        uint64_t value = 1;
        std::string error = "x";
        EXPECT_FALSE(hub.VerifyAddress(text, value, error)) << text;
        EXPECT_EQ(value, 0u);
        EXPECT_EQ(error, "");
        EXPECT_EQ(hub.GetAddress(text), 0u);
    }
}

} // namespace
