/*
 * Runs the table's save and open commands through the real file dialog and message boxes, and
 * checks both what the user is shown and what the table holds afterwards. PickFile and Answer
 * queue a reply, so they must be called before the command that opens the dialog. Their handlers
 * record titles, filters and messages in the fixture, where the test reads them once the command
 * has returned.
 */
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "Mvvm/MsgBox/MessageBoxDialog.h"
#include "Mvvm/MsgBox/MsgBoxTableDialogs.h"
#include "table/CheatTableEngine.h"
#include "table/SaveLoad.h"
#include "table/ScriptItem.h"
#include "table/TableFileFlow.h"

namespace {

using namespace std::chrono_literals;

// The table commands through the program's real dialogs, answered as a user would.
class TableFlow : public ::testing::Test
{
protected:
    // A temporary folder that cannot be created ends the test here, before its body runs. The
    // dialogs installed next are shared by the whole program, which is why TearDown takes them out
    // again.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        MsgBoxTableDialogs::Install();
    }
    void TearDown() override { TableDialogs::Install(nullptr); }

    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    // The next file dialog picks `path`; records its title and filter.
    void PickFile(const QString& path)
    {
        // `path` is captured by value because the handler runs after PickFile has returned.
        WhenShown<QFileDialog>([this, path](QFileDialog* d) {
            fileDialogTitle = d->windowTitle();
            fileDialogFilters = d->nameFilters();
            d->selectFile(path);
            // accept is protected in QFileDialog but public in QDialog. The call is virtual, so it
            // still runs the file dialog's own version.
            static_cast<QDialog*>(d)->accept(); // QFileDialog takes the selected file here
        });
    }

    // The next message box is answered by `answer` (None: closed by the window's close button).
    void Answer(MessageBoxButton answer)
    {
        WhenShown<MessageBoxDialog>([this, answer](MessageBoxDialog* d) {
            // Recorded before the click, as the box may be gone once it is answered.
            boxes.push_back({d->Message(), d->Caption(), d->Buttons()});
            switch (answer) {
            case MessageBoxButton::OK:
                d->OkButton()->click();
                break;
            case MessageBoxButton::Yes:
                d->YesButton()->click();
                break;
            case MessageBoxButton::No:
                d->NoButton()->click();
                break;
            case MessageBoxButton::Cancel:
                d->CancelButton()->click();
                break;
            default:
                d->close();
            }
        });
    }

    struct Box {
        QString message, caption;
        MessageBoxButton buttons;
    };
    QTemporaryDir dir;
    std::vector<Box> boxes;
    QString fileDialogTitle;
    QStringList fileDialogFilters;
    CheatTableEngine table{std::chrono::hours(1)};
};

TEST_F(TableFlow, SaveThenOpenWithEveryMergeAnswer)
{
    auto saved = std::make_shared<ScriptItem>();
    saved->SetDescription(QStringLiteral("saved"));
    table.Items().Add(saved);
    const QString path = Path("t.tarvoklinux");
    PickFile(path);
    TableFileFlow::SaveTable(table);
    EXPECT_EQ(fileDialogTitle, QStringLiteral("Save file"));
    EXPECT_EQ(fileDialogFilters, QStringList{QStringLiteral("Tarvok Linux Table (*.tarvoklinux)")});
    ASSERT_TRUE(QFile::exists(path));
    // Saving to a new file asks nothing.
    EXPECT_TRUE(boxes.empty());

    struct Case {
        MessageBoxButton answer;
        int count;
    };
    // The rounds share one table, so their order matters. Cancel and a plain close keep the 1
    // entry, No swaps it for the 1 in the file, and Yes then adds the file's entry to make 2. With
    // Yes first, the later counts would be off.
    for (const Case& c : {Case{MessageBoxButton::Cancel, 1}, Case{MessageBoxButton::None, 1},
                          Case{MessageBoxButton::No, 1}, Case{MessageBoxButton::Yes, 2}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        boxes.clear();
        PickFile(path);
        Answer(c.answer);
        TableFileFlow::OpenTable(table);
        // Fatal on purpose: the next lines read boxes[0].
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].message, QStringLiteral("Merge table?"));
        EXPECT_EQ(boxes[0].caption, QStringLiteral("Tarvok"));
        EXPECT_EQ(table.Items().Count(), c.count);
    }
    // Cancel and No both leave a count of 1, so only the identity of the first entry shows that No
    // really replaced it.
    EXPECT_NE(table.Items()[0], saved) << "No replaced the table with the file's entries";
}

TEST_F(TableFlow, ARefusedFileShowsOneErrorBoxAndLeavesTheTable)
{
    const QString path = Path("bad.tarvoklinux");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first entry is valid and the second is not, so this also checks that a failure midway
    // adds nothing to the table.
    file.write(R"([{"$type":"ScriptItem"},{"$type":"AddressItem","Length":"x"}])");
    // Closing writes the buffered text out before OpenTable reads the file.
    file.close();
    auto existing = std::make_shared<ScriptItem>();
    table.Items().Add(existing);

    PickFile(path);
    Answer(MessageBoxButton::OK);
    TableFileFlow::OpenTable(table);
    // Exactly one box means that the merge question is not asked for a file that cannot be loaded.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(boxes[0].buttons, MessageBoxButton::OK);
    EXPECT_TRUE(boxes[0].message.contains(QStringLiteral("Length")));
    ASSERT_EQ(table.Items().Count(), 1);
    // The very same object, not an equal copy.
    EXPECT_EQ(table.Items()[0], existing);

    // Cancelling the file dialog does nothing at all.
    WhenShown<QFileDialog>([](QFileDialog* d) { d->reject(); });
    TableFileFlow::OpenTable(table);
    // Still the one box from the refused file above.
    EXPECT_EQ(boxes.size(), 1u);
}

} // namespace
