/*
 * Checks the list of running processes and the dialog that lets the user pick one. The list's
 * order and filtering are tested on a small made-up process folder, where the sizes are known. The
 * dialog is tested on the real list, with a sleep child started beforehand so that there is one
 * known row to find. Each way of closing the dialog is then judged by its visibility, its result
 * and the selected process.
 */
#include "Views/ProcessPickerDlg.h"

#include "TempFolder.h"

#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

TEST(ProcessListTest, OrdersByPrivateMemoryThenById)
{
    TempFolder folder;
    // This folder takes the place of /proc: one directory per process, with its name in comm and
    // its sizes in status.
    const std::filesystem::path root = folder.path;
    struct Entry {
        const char* dir;
        const char* name;
        const char* status; // "" for no status file
    };
    // The entries are deliberately out of order. Processes 10 and 1 tie at 100 kB, which the lower
    // id must win, and the spacing after VmData varies.
    const Entry entries[] = {
        {"10", "ten", "Name:\tten\nVmData:\t     100 kB\n"},
        {"2", "kthread", "Name:\tkthread\n"},
        {"7", "big", "Name:\tbig\nVmData:\t  500 kB\nVmStk:\t 132 kB\n"},
        {"1", "one", "Name:\tone\nVmData:\t100 kB\n"},
        {"self", "not a process", ""},
        {"0", "not a process", ""},
        {"12a", "not a process", ""},
    };
    for (const Entry& e : entries) {
        std::filesystem::create_directory(root / e.dir);
        // The name is written with a line end, as in /proc, and must come back without it.
        std::ofstream(root / e.dir / "comm") << e.name << "\n";
        if (*e.status)
            std::ofstream(root / e.dir / "status") << e.status;
    }
    std::filesystem::create_directory(root / "99"); // ended while listing: no comm

    const auto processes = RunningProcessesByPrivateMemory(root.string());

    // Eight directories exist, but "self", "0", "12a" and "99" must be left out.
    ASSERT_EQ(processes.size(), 4u);
    const int ids[] = {7, 1, 10, 2};
    const char* names[] = {"big", "one", "ten", "kthread"};
    // Only VmData counts: process 7 gives 500 * 1024 = 512000 bytes, without its 132 kB of VmStk.
    // A process without VmData, such as 2, counts as 0 and so comes last.
    const uint64_t sizes[] = {500 * 1024, 100 * 1024, 100 * 1024, 0};
    for (size_t i = 0; i < processes.size(); ++i) {
        EXPECT_EQ(processes[i].Id, ids[i]);
        EXPECT_EQ(processes[i].ProcessName, names[i]);
        EXPECT_EQ(processes[i].PrivateMemorySize, sizes[i]);
    }
}

// A child of ours to find in the list.
class ProcessPickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        child_.start("sleep", {"600"});
        // The child must be running before a picker is built, or its list might not hold it.
        ASSERT_TRUE(child_.waitForStarted());
    }
    void TearDown() override
    {
        child_.kill();
        // Waiting after the kill reaps the child, so none is left behind for the next test.
        child_.waitForFinished();
    }
    // Gives the child's position in the picker's list, or -1 if it isn't there. The tests use it
    // as a grid row too, which holds only while the grid shows the list in its own order.
    int ChildRow(const ProcessPickerDlg& picker) const
    {
        const auto& processes = picker.Processes().Processes();
        for (size_t i = 0; i < processes.size(); ++i)
            if (processes[i].Id == child_.processId())
                return static_cast<int>(i);
        return -1;
    }
    QProcess child_;
};

TEST_F(ProcessPickerTest, ListsTheRunningProcesses)
{
    QWidget owner;
    ProcessPickerDlg picker(&owner);
    EXPECT_EQ(picker.windowTitle(), "Select Process");
    EXPECT_EQ(picker.parentWidget(), &owner);
    const int row = ChildRow(picker);
    ASSERT_GE(row, 0);
    const QAbstractItemModel* model = picker.dataGrid()->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "PID");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Process Name");
    EXPECT_EQ(model->index(row, 0).data().toLongLong(), child_.processId());
    EXPECT_EQ(model->index(row, 1).data().toString(), "sleep");
    const auto& processes = picker.Processes().Processes();
    // Starts at 1 to compare each process with the one before it; equal sizes are allowed.
    for (size_t i = 1; i < processes.size(); ++i)
        EXPECT_GE(processes[i - 1].PrivateMemorySize, processes[i].PrivateMemorySize);
}

TEST_F(ProcessPickerTest, HowThePickerClosesDecidesItsAnswer)
{
    struct Case {
        const char* what;
        std::function<void(ProcessPickerDlg&, int childRow)> act;
        bool closes;
        // Three outcomes: true for OK or a double click on a row, false for Cancel or Escape, and
        // no value when the window was closed without an answer or is still open.
        std::optional<bool> result;
        // Kept apart from result because OK without a selection gives true and yet no process.
        bool picksChild;
    };
    auto cell = [](ProcessPickerDlg& p, int row) {
        QTableView* grid = p.dataGrid();
        // A row outside the visible part can't be clicked, so it is scrolled into view first. The
        // point returned is relative to the viewport, which is why the mouse events go there.
        grid->scrollTo(grid->model()->index(row, 1));
        return grid->visualRect(grid->model()->index(row, 1)).center();
    };
    const std::vector<Case> cases = {
        {"OK without a selection", [](ProcessPickerDlg& p, int) { p.findChild<QPushButton*>("okButton")->click(); },
         true, true, false},
        {"OK on a row",
         [](ProcessPickerDlg& p, int row) {
             p.dataGrid()->selectRow(row);
             p.findChild<QPushButton*>("okButton")->click();
         },
         true, true, true},
        {"Cancel", [](ProcessPickerDlg& p, int) { p.findChild<QPushButton*>("cancelButton")->click(); }, true, false,
         false},
        {"Escape", [](ProcessPickerDlg& p, int) { QTest::keyClick(&p, Qt::Key_Escape); }, true, false, false},
        {"close button", [](ProcessPickerDlg& p, int) { p.close(); }, true, std::nullopt, false},
        {"double-click on a row",
         [&](ProcessPickerDlg& p, int row) {
             // A view takes a double click only on the cell that the first click pressed.
             QTest::mouseClick(p.dataGrid()->viewport(), Qt::LeftButton, {}, cell(p, row));
             QTest::mouseDClick(p.dataGrid()->viewport(), Qt::LeftButton, {}, cell(p, row));
         },
         true, true, true},
        {"double-click on the header",
         [](ProcessPickerDlg& p, int) {
             // A double click on the header must not count as one on a row. The point lies 20
             // pixels into the second column, away from the border where dragging resizes it.
             QHeaderView* header = p.dataGrid()->horizontalHeader();
             QTest::mouseDClick(header->viewport(), Qt::LeftButton, {},
                                QPoint(header->sectionPosition(1) + 20, header->height() / 2));
         },
         false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh picker, so no selection or result carries over.
        QWidget owner;
        ProcessPickerDlg picker(&owner);
        picker.show();
        // The mouse cases need the grid laid out on screen before positions are worked out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
        const int row = ChildRow(picker);
        ASSERT_GE(row, 0);
        c.act(picker, row);
        EXPECT_EQ(picker.isVisible(), !c.closes);
        EXPECT_EQ(picker.DialogResult(), c.result);
        const auto selected = picker.SelectedProcess();
        EXPECT_EQ(selected.has_value(), c.picksChild);
        // If a process is wrongly missing, the check above has already reported it and this test
        // avoids reading an empty optional.
        if (selected && c.picksChild) {
            EXPECT_EQ(selected->Id, child_.processId());
        }
    }
}

} // namespace
