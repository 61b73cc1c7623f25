/*
 * Drives the input dialog as a user would, by keys and clicks, and checks what the asking call
 * returns. Each dialog test first registers a WhenShown handler and then calls MessageBox, because
 * that call comes back only once the dialog has been answered or closed. The handler acts on the
 * open dialog and stores what it sees in locals of the test, which are compared after the call.
 * The view model and the default number converter and verifier are also tested directly, without a
 * window. The address test needs an attached target process, since its input is evaluated there.
 */
#include <stdexcept>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "Mvvm/MsgBox/InputDialog.h"
#include "Mvvm/MsgBox/InputDialogVM.h"
#include "Mvvm/MsgBox/MessageBox.h"
#include "TestTarget.h"
#include "process/MemoryEngine.h"

namespace {

// A visible window to own modal questions.
struct Owner {
    QWidget window;
    Owner() { window.show(); }
};

TEST(InputDialogTest, OkFollowsTheAnswerAndEnterConfirmsIt)
{
    Owner owner;
    std::vector<bool> okStates;
    // Capturing locals by reference works here because the handler runs while Ask is still
    // waiting, so they are alive.
    WhenShown<InputDialog>([&](InputDialog* d) {
        EXPECT_EQ(d->TextBox()->text(), QString());
        okStates.push_back(d->OkButton()->isEnabled());
        QTest::keyClick(d->TextBox(), Qt::Key_X);
        okStates.push_back(d->OkButton()->isEnabled());
        QTest::keyClick(d->TextBox(), Qt::Key_Backspace);
        okStates.push_back(d->OkButton()->isEnabled());
        QTest::keyClick(d->TextBox(), Qt::Key_Return); // disabled "Ok": nothing happens
        EXPECT_TRUE(d->isVisible());
        QTest::keyClicks(d->TextBox(), QStringLiteral("hi"));
        // The same key that did nothing on the empty box now confirms, as "hi" has enabled the
        // button.
        QTest::keyClick(d->TextBox(), Qt::Key_Return);
    });
    const auto answer = MessageBox::Ask<QString>(QStringLiteral("Address"), QString(), QStringLiteral("t"), nullptr,
                                                 nullptr, &owner.window);
    // Empty box, then after X, then empty again after Backspace.
    EXPECT_EQ(okStates, (std::vector<bool>{false, true, false}));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, QStringLiteral("hi"));
}

TEST(InputDialogTest, DefaultTextIsSelectedAndFocusedSoTypingReplacesIt)
{
    Owner owner;
    QString selected;
    bool focused = false;
    QString label;
    WhenShown<InputDialog>([&](InputDialog* d) {
        // The selection may not be in place yet when the handler starts, so it is waited for, up
        // to 5 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return d->TextBox()->hasSelectedText(); }, 5000));
        selected = d->TextBox()->selectedText();
        focused = d->focusWidget() == d->TextBox(); // the window may not be active offscreen
        label = d->Label()->text();
        // Typing over the selected "abc" replaces it, so the answer is "d"; without the selection
        // the old text would survive in it.
        QTest::keyClick(d->TextBox(), Qt::Key_D);
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
    });
    const auto answer = MessageBox::Ask<QString>(QStringLiteral("New Value"), QStringLiteral("abc"), QString(),
                                                 nullptr, nullptr, &owner.window);
    EXPECT_EQ(selected, QStringLiteral("abc"));
    EXPECT_TRUE(focused);
    EXPECT_EQ(label, QStringLiteral("New Value"));
    EXPECT_EQ(answer, std::optional<QString>(QStringLiteral("d")));
}

// The ways to leave the dialog without confirming.
enum class Leave { Escape, CancelButton, Close };

// Supplies the suffix of each parameterized test's name. GoogleTest accepts only letters, digits
// and underscores there, so a new enumerator needs its own case: the "?" fallback would not be a
// valid name.
std::string LeaveName(Leave leave)
{
    switch (leave) {
    case Leave::Escape:
        return "Escape";
    case Leave::CancelButton:
        return "CancelButton";
    case Leave::Close:
        return "Close";
    }
    return "?";
}

class InputDialogLeave : public ::testing::TestWithParam<Leave> {};

TEST_P(InputDialogLeave, AnyWayButOkGivesNoAnswer)
{
    Owner owner;
    // Starts at a value that no case expects, so a handler that never ran fails the comparison
    // below.
    MessageBoxButton result = MessageBoxButton::OK;
    WhenShown<InputDialog>([&](InputDialog* d) {
        switch (GetParam()) {
        case Leave::Escape:
            QTest::keyClick(d->TextBox(), Qt::Key_Escape);
            break;
        case Leave::CancelButton:
            QTest::mouseClick(d->CancelButton(), Qt::LeftButton);
            break;
        case Leave::Close:
            d->close();
            break;
        }
        // Read inside the handler, where the dialog is known to exist; the pointer is not used
        // after Ask returns.
        result = d->Result();
    });
    const auto answer = MessageBox::Ask<QString>(QStringLiteral("l"), QStringLiteral("typed"), QString(), nullptr,
                                                 nullptr, &owner.window);
    // The default text "typed" is in the box, yet it must not come back as an answer.
    EXPECT_FALSE(answer.has_value());
    // The caller gets no answer in all three cases, but the dialog itself tells them apart:
    // closing the window leaves None, while Escape and the button give Cancel.
    EXPECT_EQ(result, GetParam() == Leave::Close ? MessageBoxButton::None : MessageBoxButton::Cancel);
}

INSTANTIATE_TEST_SUITE_P(Ways, InputDialogLeave, ::testing::Values(Leave::Escape, Leave::CancelButton, Leave::Close),
                         [](const auto& info) { return LeaveName(info.param); });

TEST(InputDialogTest, TitleIsKeptUnlessBlank)
{
    Owner owner;
    for (const auto& [title, shown] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("Description"), QStringLiteral("Description")},
             {QStringLiteral("   "), QString()},
             {QString(), QString()}}) {
        // No row expects "unset", so a dialog that never appeared is noticed.
        QString seen = QStringLiteral("unset");
        WhenShown<InputDialog>([&](InputDialog* d) {
            seen = d->windowTitle();
            // Ends the question so that Ask returns; its answer is of no interest here.
            d->close();
        });
        (void)MessageBox::Ask<QString>(QStringLiteral("l"), QString(), title, nullptr, nullptr, &owner.window);
        EXPECT_EQ(seen, shown) << title.toStdString();
    }
}

TEST(InputDialogVMTest, VerifyReportsVerifierThenConverterFailures)
{
    // Succeeds for any text but "boom", so a failure can be traced to the converter alone.
    auto converter = [](const QString& text) -> std::any {
        if (text == QLatin1String("boom"))
            throw std::runtime_error("boom");
        return text.size();
    };
    auto verifier = [](const QString& text) {
        return text == QLatin1String("bad") ? QStringLiteral("rejected") : QString();
    };
    InputDialogVM vm(QStringLiteral("l"), converter, verifier, nullptr);
    struct Case {
        const char* text;
        const char* error;
        bool hasError;
    };
    // Empty text counts as an error but has no message. "bad" is stopped by the verifier and shows
    // its text unchanged. "boom" passes the verifier and fails in the converter, whose exception
    // text is put behind a fixed prefix.
    for (const Case& c : {Case{"", "", true}, Case{"ok", "", false}, Case{"bad", "rejected", true},
                          Case{"boom", "Can't convert the input to the desired type: boom", true}}) {
        vm.SetText(QString::fromUtf8(c.text));
        EXPECT_EQ(vm.Verify(QStringLiteral("Text")), QString::fromUtf8(c.error)) << c.text;
        EXPECT_EQ(vm.HasError(), c.hasError) << c.text;
        // Only the property "Text" carries errors; another name gives an empty string even while
        // the text is wrong.
        EXPECT_EQ(vm.Verify(QStringLiteral("Other")), QString());
    }

    EXPECT_THROW(InputDialogVM(QStringLiteral("l"), nullptr, verifier, nullptr), std::invalid_argument);
    // Written out instead of using EXPECT_THROW because the exception's text, the argument's name,
    // is checked too.
    try {
        InputDialogVM(QStringLiteral("l"), converter, nullptr, nullptr);
        FAIL() << "a missing verifier is refused";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "verifier");
    }
}

TEST(InputDialogTest, DefaultConverterAndVerifierForNumbers)
{
    const auto convert = InputAsk::CreateDefaultConverter<int>();
    const auto verify = InputAsk::CreateDefaultVerifier<int>();
    EXPECT_EQ(convert(QStringLiteral("42")), 42);
    EXPECT_EQ(verify(QStringLiteral("-7")), QString());
    // A letter, nothing at all, a blank between digits, and a number beyond the largest int,
    // 2147483647: all get the same message.
    for (const char* bad : {"x", "", "4 2", "99999999999"})
        EXPECT_EQ(verify(QString::fromUtf8(bad)), QStringLiteral("The text is invalid")) << bad;

    Owner owner;
    WhenShown<InputDialog>([&](InputDialog* d) {
        QTest::keyClicks(d->TextBox(), QStringLiteral("12"));
        QTest::keyClick(d->TextBox(), Qt::Key_Return);
    });
    // The typed "12" comes back converted, as the int 12.
    EXPECT_EQ(MessageBox::Ask<int>(QStringLiteral("n"), QString(), QString(), nullptr, nullptr, &owner.window),
              std::optional<int>(12));
}

TEST(InputDialogTest, WithoutOwnerTheQuestionIsModeless)
{
    bool modal = true;
    // Both start values are the opposite of what is expected, so a handler that never ran fails
    // the test. This pointer is only compared, never dereferenced.
    QWidget* activeModal = reinterpret_cast<QWidget*>(1);
    WhenShown<InputDialog>([&](InputDialog* d) {
        modal = d->isModal();
        // Must be asked while the dialog is open; after Ask returns it would say nothing about
        // this dialog.
        activeModal = QApplication::activeModalWidget();
        QTest::keyClicks(d->TextBox(), QStringLiteral("free"));
        QTest::keyClick(d->TextBox(), Qt::Key_Return);
    });
    // Without a modal window the call still waits for the answer and returns it.
    const auto answer = MessageBox::Ask<QString>(QStringLiteral("l"));
    EXPECT_FALSE(modal);
    EXPECT_EQ(activeModal, nullptr);
    EXPECT_EQ(answer, std::optional<QString>(QStringLiteral("free")));
}

} // namespace

namespace {

TEST(AskForAddressTest, RefusesWhatDoesNotResolveAndReturnsTheTextTyped)
{
    TestTarget target; // addresses are evaluated against an attached process
    // Attaches the shared engine, because AskForAddress takes no engine as an argument.
    ASSERT_TRUE(MemoryEngine::Instance().Attach(target.Pid()));
    // Built from the live address of a value in the target, so this text is sure to name a real
    // place there.
    const std::string typed = "0x" + TestTarget::Hex(target.Address("i32"));
    QWidget owner;
    owner.show();
    std::vector<std::pair<std::string, bool>> okFor;
    QString zeroError, junkError;
    WhenShown<InputDialog>([&](InputDialog* d) {
        // The valid address has to come last: the Enter after the loop confirms whatever the box
        // then holds.
        for (const char* text : {"0", "zz top", typed.c_str()}) {
            d->TextBox()->setText(QString::fromUtf8(text));
            okFor.emplace_back(text, d->OkButton()->isEnabled());
            // The error belongs to the text now in the box, so it is read before the next round
            // replaces it.
            if (std::string(text) == "0")
                zeroError = d->ViewModel()->Verify(QStringLiteral("Text"));
            if (std::string(text) == "zz top")
                junkError = d->ViewModel()->Verify(QStringLiteral("Text"));
        }
        QTest::keyClick(d->TextBox(), Qt::Key_Return);
        // If Enter was refused, the dialog is closed here so that AskForAddress returns and the
        // test reports the reason instead of waiting on.
        if (d->isVisible()) {
            ADD_FAILURE() << "Enter did not confirm: " << d->ViewModel()->Verify(QStringLiteral("Text")).toStdString();
            d->close();
        }
    });
    const auto answer = MessageBox::AskForAddress(QStringLiteral("Address"), QString(), QStringLiteral("Go To"), &owner);
    EXPECT_EQ(okFor, (std::vector<std::pair<std::string, bool>>{{"0", false}, {"zz top", false}, {typed, true}}));
    EXPECT_EQ(zeroError, QStringLiteral("0 is an invalid address"));
    EXPECT_EQ(junkError, QStringLiteral("zz top is an invalid address"));
    ASSERT_TRUE(answer.has_value());
    // The answer pairs the evaluated address with the text exactly as typed, 0x prefix included.
    EXPECT_EQ(answer->first, target.Address("i32"));
    EXPECT_EQ(answer->second, QString::fromStdString(typed));

    // This second question needs its own handler. Escape gives no answer even though the box was
    // filled with a default text.
    WhenShown<InputDialog>([](InputDialog* d) { QTest::keyClick(d->TextBox(), Qt::Key_Escape); });
    EXPECT_FALSE(MessageBox::AskForAddress(QStringLiteral("Address"), QStringLiteral("401000"), QString(), &owner));
}

} // namespace
