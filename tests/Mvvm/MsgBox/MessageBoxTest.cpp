/*
 * Checks message boxes from the outside: which buttons are shown, which answer a key, click or
 * close gives, how wide the box grows and where it is placed. The blocking tests register a
 * WhenShown handler before calling MessageBox::Show, because the call returns only when the box
 * has gone. The form that takes an exception returns at once, so its test looks the box up among
 * the open windows afterwards. One test leaves a box unanswered on purpose and relies on the
 * watchdog to close it.
 */
#include <stdexcept>

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "DialogWatchdog.h"
#include "Mvvm/MsgBox/MessageBox.h"
#include "Mvvm/MsgBox/MessageBoxDialog.h"
#include "Mvvm/MsgBox/WindowPlacement.h"

namespace {

using B = MessageBoxButton;

// EscapeThenClose is for boxes without Cancel: Escape has to leave them open, so a close must
// follow or Show would not return.
enum class Act { Enter, Escape, EscapeThenClose, Close, ClickNo };

// One row: the buttons asked for, what the user does, the answer Show must return and the buttons
// that must be visible.
struct ButtonCase {
    const char* name;
    MessageBoxButton buttons;
    Act act;
    MessageBoxButton expected;
    bool ok, yes, no, cancel; // visible buttons
};

class MessageBoxButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(MessageBoxButtons, ShowsTheFlaggedButtonsAndAnswersByKeyOrClose)
{
    const ButtonCase c = GetParam();
    // Proves that the handler ran; without it the checks inside could be skipped unnoticed.
    bool seen = false;
    bool stayedOpenAfterEscape = false;
    WhenShown<MessageBoxDialog>([&](MessageBoxDialog* d) {
        seen = true;
        EXPECT_EQ(d->OkButton()->isVisible(), c.ok);
        EXPECT_EQ(d->YesButton()->isVisible(), c.yes);
        EXPECT_EQ(d->NoButton()->isVisible(), c.no);
        EXPECT_EQ(d->CancelButton()->isVisible(), c.cancel);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Caption"));
        EXPECT_EQ(d->MessageLabel()->text(), QStringLiteral("Body"));
        // None stands for "not answered yet" and is also what remains after a plain close.
        EXPECT_EQ(d->Result(), B::None);
        switch (c.act) {
        case Act::Enter:
            // Sent to the dialog and not to a button, so the dialog itself must pick the one that
            // Enter presses.
            QTest::keyClick(d, Qt::Key_Return);
            break;
        case Act::Escape:
            QTest::keyClick(d, Qt::Key_Escape);
            break;
        case Act::EscapeThenClose:
            QTest::keyClick(d, Qt::Key_Escape);
            // Has to be read between the two steps; after close the box is hidden whether or not
            // Escape worked.
            stayedOpenAfterEscape = d->isVisible();
            d->close();
            break;
        case Act::Close:
            d->close();
            break;
        case Act::ClickNo:
            QTest::mouseClick(d->NoButton(), Qt::LeftButton);
            break;
        }
    });
    const MessageBoxButton answer = MessageBox::Show(QStringLiteral("Body"), QStringLiteral("Caption"), c.buttons);
    EXPECT_TRUE(seen);
    EXPECT_EQ(answer, c.expected);
    // The other acts never set the flag, so it is checked for this one only.
    if (c.act == Act::EscapeThenClose) {
        EXPECT_TRUE(stayedOpenAfterEscape) << "Escape must not close a box without Cancel";
    }
}

// The four flags at the end of a row are OK, Yes, No, Cancel. Enter gives OK or Yes, whichever the
// box has. Escape gives Cancel only where Cancel is among the buttons, and closing the window
// gives None.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxButtons,
    ::testing::Values(
        ButtonCase{"OkCancelEnter", B::OK | B::Cancel, Act::Enter, B::OK, true, false, false, true},
        ButtonCase{"OkCancelEscape", B::OK | B::Cancel, Act::Escape, B::Cancel, true, false, false, true},
        ButtonCase{"YesNoEnter", B::Yes | B::No, Act::Enter, B::Yes, false, true, true, false},
        ButtonCase{"YesNoEscapeIgnored", B::Yes | B::No, Act::EscapeThenClose, B::None, false, true, true, false},
        ButtonCase{"OkClosed", B::OK, Act::Close, B::None, true, false, false, false},
        ButtonCase{"NoButtonsClosed", B::None, Act::Close, B::None, false, false, false, false},
        ButtonCase{"NoButtonsEnterIgnored", B::None, Act::EscapeThenClose, B::None, false, false, false, false},
        ButtonCase{"YesNoCancelNo", B::Yes | B::No | B::Cancel, Act::ClickNo, B::No, false, true, true, true},
        ButtonCase{"YesNoCancelEscape", B::Yes | B::No | B::Cancel, Act::Escape, B::Cancel, false, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageBoxDialogTest, WidthStaysBetween400And1000AndLongTextWraps)
{
    MessageBoxDialog small;
    small.Setup(QStringLiteral("Hi"), QStringLiteral("c"), B::OK, QPixmap(), nullptr);
    small.show();
    // Two letters need far less room, so this is the lower limit at work.
    EXPECT_EQ(small.width(), 400);

    MessageBoxDialog large;
    // 5000 characters, far more than fit on one line of 1000 pixels, so both the upper limit and
    // wrapping come into play.
    const QString longText = QString(QStringLiteral("word ")).repeated(1000);
    large.Setup(longText, QStringLiteral("c"), B::OK, QPixmap(), nullptr);
    large.show();
    EXPECT_LE(large.width(), 1000);
    EXPECT_GT(large.width(), 800) << "a long text widens the box";
    const int oneLine = large.MessageLabel()->fontMetrics().height();
    EXPECT_GT(large.MessageLabel()->height(), 3 * oneLine) << "the text wraps";
    // The box was set up with a null pixmap, which counts as no icon.
    EXPECT_FALSE(large.HasIcon());

    QPixmap icon(32, 32);
    icon.fill(Qt::red);
    MessageBoxDialog withIcon;
    withIcon.Setup(QStringLiteral("x"), QStringLiteral("c"), B::OK, icon, nullptr);
    EXPECT_TRUE(withIcon.HasIcon());
}

TEST(MessageBoxTest, FailureFormReturnsAtOnceAndShowsTheFailureText)
{
    MessageBox::Show(std::runtime_error("disk on fire"), QStringLiteral("Error"));
    MessageBoxDialog* shown = nullptr;
    // The call hands back no dialog, so the visible box is searched for among the application's
    // top-level windows.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<MessageBoxDialog*>(top); d && d->isVisible())
            shown = d;
    ASSERT_NE(shown, nullptr) << "the box is still open after the call returned";
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Error"));
    EXPECT_TRUE(shown->Message().contains(QStringLiteral("disk on fire")));
    // The message names the exception's type as well as its text.
    EXPECT_TRUE(shown->Message().contains(QStringLiteral("runtime_error")));
    // The spy must be in place before the click, or it could miss the signal.
    QSignalSpy destroyed(shown, &QObject::destroyed);
    QTest::mouseClick(shown->OkButton(), Qt::LeftButton);
    EXPECT_TRUE(destroyed.wait(5000)) << "a fired box frees itself when answered";
}

// Blocks until someone closes the box. Its caller registers no handler, so only the watchdog ends
// it.
MessageBoxButton ShowUnanswered()
{
    return MessageBox::Show(QStringLiteral("nobody answers"), QStringLiteral("Left open"), B::OK | B::Cancel);
}

TEST(MessageBoxTest, AnUnansweredBoxFailsTheTestInsteadOfHangingIt)
{
    using namespace std::chrono_literals;
    // A short limit keeps the wait brief. The Start call without an argument below puts the
    // default limit back for the tests that follow.
    DialogWatchdog::Start(300ms);
    MessageBoxButton answer = B::OK;
    // The failure raised by the watchdog is expected here and does not fail the test, provided its
    // text contains the caption and the class of the box.
    EXPECT_NONFATAL_FAILURE(answer = ShowUnanswered(), "\"Left open\" (MessageBoxDialog) was still open");
    DialogWatchdog::Start();
    EXPECT_EQ(answer, B::None);
}

TEST(WindowPlacementTest, ModelessWindowIsCentredOnTheScreenThenOnItsOwner)
{
    EXPECT_EQ(CentredEdge(0, 800, 401), 199);
    EXPECT_EQ(CentredEdge(10, 100, 200), -40);

    MessageBoxDialog box;
    box.Setup(QStringLiteral("x"), QStringLiteral("c"), B::OK, QPixmap(), nullptr);
    // Puts the box in a corner first, so that a centred position can only come from the call under
    // test.
    box.move(0, 0);
    ShowRecentred(&box, StartupLocation::CenterScreen);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint expected(CentredEdge(area.x(), area.width(), box.width()),
                          CentredEdge(area.y(), area.height(), box.height()));
    // The final position may arrive only after the show call has returned, so it is polled for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.pos() == expected; }, 5000)) << box.pos().x() << "," << box.pos().y();

    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    MessageBoxDialog child(&owner);
    child.Setup(QStringLiteral("x"), QStringLiteral("c"), B::OK, QPixmap(), &owner);
    ShowRecentred(&child, StartupLocation::CenterOwner);
    // Uses the owner's position after it was shown, which the window system may have changed from
    // the one requested.
    const QPoint onOwner(CentredEdge(owner.x(), owner.width(), child.width()),
                         CentredEdge(owner.y(), owner.height(), child.height()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return child.pos() == onOwner; }, 5000));
}

} // namespace
