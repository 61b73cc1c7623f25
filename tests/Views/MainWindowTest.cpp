/*
 * Checks the main window as it starts and the ways a process is attached, or not, through the
 * process picker. The picker's part is set up before selectProcessButton is clicked and plays out
 * during that click. The outcome is read from the hub's process id, the window's labels and the
 * log. Hub and log can carry state from earlier tests in the same run, so some checks compare with
 * a state noted beforehand.
 */
#include "MainWindowFixture.h"

#include "Themes/EnumDisplay.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>

namespace {

TEST_F(MainWindowTest, StartsWithTitleMenusAndAnIdleScanner)
{
    EXPECT_EQ(window_->windowTitle(), "Tarvok - Linux - 1.1");
    EXPECT_EQ(window_->ScannerDataGrid->objectName(), "dataGrid1");
    EXPECT_EQ(window_->TableDataGrid->objectName(), "dataGrid2");
    QStringList menu;
    for (QAction* item : window_->menuBar()->actions().first()->menu()->actions())
        menu << item->text();
    EXPECT_EQ(menu, (QStringList{"About", "Close"}));
    EXPECT_FALSE(Find<QPushButton>("memoryViewerButton")->isEnabled()) << "no memory viewer yet";
    EXPECT_EQ(Find<QLabel>("foundLabel")->text(), "Found: 0");
    if (!hub_->IsAttached()) { // the program's hub: an earlier test of this process may have attached
        EXPECT_FALSE(Find<QWidget>("scannerRow")->isEnabled());
        EXPECT_EQ(Find<QLabel>("processLabel")->text(), "-1 - No Process Selected");
    }
}

TEST_F(MainWindowTest, AttachesThroughThePicker)
{
    EXPECT_EQ(Find<QComboBox>("scanOptionCombo")->currentText(), "Exact Value");
    EXPECT_EQ(Find<QComboBox>("valueTypeCombo")->currentText(), "Int32");
    AttachThroughPicker();
    ScanSettings& settings = Scanner()->Settings();
    // The controls are compared with the settings of the scanner in use, so window and scanner
    // must agree after attaching.
    EXPECT_EQ(Find<QComboBox>("scanOptionCombo")->currentText(), DisplayName(settings.GetScanOption()));
    EXPECT_EQ(Find<QComboBox>("valueTypeCombo")->currentText(), DisplayName(settings.ValueType()));
    EXPECT_EQ(Find<QLineEdit>("endAddress")->text(), settings.EndAddress().StringValue());
    EXPECT_TRUE(Find<QWidget>("scannerRow")->isEnabled());
    // Linux keeps at most 15 characters of a process name, so the executable's file name is cut to
    // that length before comparing.
    const QString name = QString::fromStdString(target_.Executable()).section('/', -1).left(15);
    EXPECT_EQ(Find<QLabel>("processLabel")->text(), QString::number(target_.Pid()) + " - " + name);
    EXPECT_TRUE(LogHas("Attaching to " + name.toStdString()));
}

TEST_F(MainWindowTest, PickerClosedWithoutAProcessAttachesNothing)
{
    const int before = hub_->ProcessID();
    // Only the length of this copy is used: the search below starts there and so sees just the
    // lines added by this test.
    const std::string log = Logger::BindableLog().Text();
    // OK without a selected row must have the same effect as Cancel.
    for (const char* button : {"okButton", "cancelButton"}) {
        SCOPED_TRACE(button);
        WhenShown<ProcessPickerDlg>(
            [button](ProcessPickerDlg* picker) { picker->findChild<QPushButton*>(button)->click(); });
        Find<QToolButton>("selectProcessButton")->click();
        EXPECT_EQ(hub_->ProcessID(), before);
    }
    EXPECT_EQ(Logger::BindableLog().Text().find("Attaching to", log.size()), std::string::npos);
}

TEST_F(MainWindowTest, AProcessGoneBeforeOkIsReportedAndChangesNothing)
{
    QProcess child;
    child.start("sleep", {"600"});
    ASSERT_TRUE(child.waitForStarted());
    const int pid = static_cast<int>(child.processId());
    const int before = hub_->ProcessID();
    // Capturing by reference works because the handler runs inside the click below, while the
    // locals still exist.
    WhenShown<ProcessPickerDlg>([&](ProcessPickerDlg* picker) {
        const auto& processes = picker->Processes().Processes();
        for (size_t i = 0; i < processes.size(); ++i)
            if (processes[i].Id == pid)
                picker->dataGrid()->selectRow(static_cast<int>(i));
        // The row is chosen while the child lives and the child is killed before OK, so the picker
        // hands over an id that is no longer valid. Waiting also reaps the child; a killed process
        // that isn't reaped keeps its entry under /proc.
        child.kill();
        child.waitForFinished();
        picker->findChild<QPushButton*>("okButton")->click();
    });
    Find<QToolButton>("selectProcessButton")->click();
    EXPECT_EQ(hub_->ProcessID(), before);
    // The attempt is logged even though it fails, so both lines are expected.
    EXPECT_TRUE(LogHas("Attaching to sleep"));
    EXPECT_TRUE(LogHas("ERROR ~~~ => Attaching failed"));
}

} // namespace
