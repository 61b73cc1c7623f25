/*
 * Gives window tests a running main window and helpers that work it as a user would: attach
 * through the picker, type, choose, scan, double-click and open context menus. SetUp makes the
 * FIFO, then the keyboard engine on it, then the window that is handed hub, table and engine;
 * TearDown drops the window before the engine. A menu or dialog can hold up the call that opens
 * it, so InputAnswer and MenuChoice must exist before that call and act from a timer.
 */
#pragma once

#include "DialogDriver.h"
#include "TempFolder.h"
#include "TestTarget.h"
#include "Views/MainWindow.h"
#include "Views/ProcessPickerDlg.h"
#include "process/Logger.h"
#include "process/MemoryEngine.h"

#include "Mvvm/MsgBox/InputDialog.h"
#include "scanner/MemoryScannerEngine.h"
#include "table/AddressItem.h"
#include "table/CheatTableEngine.h"
#include "table/ScriptItem.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Answers the next input dialog while it lives: with text (OK) or, without one, Cancel; records
// whether a dialog asked at all and with which default text.
class InputAnswer
{
public:
    explicit InputAnswer(std::optional<QString> answer) : answer_(std::move(answer))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<InputDialog*>(top);
                if (!dialog || !dialog->isVisible())
                    continue;
                // Stopped before the click, which may run further events: one object answers one
                // dialog, and asked can't go beyond 1.
                poll_.stop();
                ++asked;
                defaultText = dialog->TextBox()->text();
                if (answer_) {
                    dialog->TextBox()->setText(*answer_);
                    // A disabled OK button would ignore the click and leave the dialog open, so a
                    // refused text is recorded and the dialog cancelled.
                    refused = !dialog->OkButton()->isEnabled();
                }
                if (answer_ && !refused)
                    dialog->OkButton()->click();
                else
                    dialog->CancelButton()->click();
                return;
            }
        });
        poll_.start(5);
    }
    int asked = 0;
    bool refused = false; // the dialog would not take the answer
    QString defaultText;

private:
    std::optional<QString> answer_;
    QTimer poll_;
};

// Picks an item of the next context menu ("Copy/Address" for a submenu's item) while it lives.
class MenuChoice
{
public:
    explicit MenuChoice(QString path) : path_(std::move(path))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            poll_.stop();
            QAction* chosen = nullptr;
            // For "Copy/Address" the first step finds "Copy" and moves on to its submenu, where
            // the second step finds "Address". A step without a match ends the search with chosen
            // null.
            for (const QString& step : path_.split('/')) {
                chosen = nullptr;
                for (QAction* action : menu->actions())
                    if (action->text() == step)
                        chosen = action;
                if (!chosen)
                    break;
                if (chosen->menu())
                    menu = chosen->menu();
            }
            found = chosen != nullptr;
            // The popup is looked up again because menu may by now be a submenu. It is closed even
            // when nothing matched, so the call that opened it can return, and before the action
            // runs, which may open a window of its own.
            QApplication::activePopupWidget()->close();
            if (chosen)
                chosen->trigger();
        });
        poll_.start(5);
    }
    bool found = false;

private:
    QString path_;
    QTimer poll_;
};

// The real main window over the program's hub, a table of its own and a keyboard that is a FIFO
// the test writes, with the test target started for it.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        keyboard_ = folder_.path + "/kbd";
        ASSERT_EQ(::mkfifo(keyboard_.c_str(), 0600), 0);
        keyboardEngine_ = std::make_unique<KeyboardEngine>(keyboard_);
        hub_ = &MemoryEngine::Instance();
        window_ = std::make_unique<MainWindow>(hub_, &table_, keyboardEngine_.get());
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    void TearDown() override
    {
        // The window was given a plain pointer to the keyboard engine, so it has to go first.
        window_.reset();
        keyboardEngine_.reset();
    }

    template <class W>
    W* Find(const char* name) const
    {
        W* widget = window_->findChild<W*>(QString::fromLatin1(name));
        // EXPECT, because an ASSERT can't be used in a function that returns a value; the caller
        // still gets the null pointer.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Picks the target's row in the process picker and presses OK.
    void AttachThroughPicker()
    {
        const int pid = target_.Pid();
        // Set up before the click, because the click returns after the picker has closed. The row
        // number is the process's index in the picker's list.
        WhenShown<ProcessPickerDlg>([pid](ProcessPickerDlg* picker) {
            const auto& processes = picker->Processes().Processes();
            for (size_t i = 0; i < processes.size(); ++i)
                if (processes[i].Id == pid)
                    picker->dataGrid()->selectRow(static_cast<int>(i));
            picker->findChild<QPushButton*>("okButton")->click();
        });
        Find<QToolButton>("selectProcessButton")->click();
        ASSERT_TRUE(hub_->IsAttached());
        ASSERT_EQ(hub_->ProcessID(), pid);
    }

    std::shared_ptr<MemoryScannerEngine> Scanner() const { return hub_->MemoryScanner(); }

    void TypeInto(const char* name, const QString& text)
    {
        auto* box = Find<QLineEdit>(name);
        box->selectAll();
        QTest::keyClicks(box, text);
        // Typing replaces the selected text, but an empty text types nothing, so the selection has
        // to be deleted by a key.
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
    }

    // Chooses an item as the user does, by its shown text.
    void Choose(const char* name, const QString& text)
    {
        auto* combo = Find<QComboBox>(name);
        const int at = combo->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        // Qt sends activated for a user's choice and not for setCurrentIndex, so it is emitted by
        // hand.
        combo->setCurrentIndex(at);
        emit combo->activated(at);
    }

    // Presses a scan button and waits for the scan to finish.
    void Scan(const char* button)
    {
        auto* press = Find<QPushButton>(button);
        ASSERT_TRUE(press->isEnabled()) << button;
        press->click();
        ASSERT_TRUE(Scanner()->WaitForScan(60000));
    }

    // The result grid's row showing address, or -1.
    int ResultRow(uint64_t address) const
    {
        // Addresses are matched as the grid shows them: upper-case hex without a prefix, so 0x7f10
        // is looked up as "7F10".
        const QString hex = QString::number(address, 16).toUpper();
        const QAbstractItemModel* model = window_->ScannerDataGrid->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString() == hex)
                return row;
        return -1;
    }

    QString ResultCell(int row, int column) const
    {
        return window_->ScannerDataGrid->model()->index(row, column).data().toString();
    }

    // A double click on a cell as the user makes it.
    static void DoubleClick(QTableView* view, int row, int column)
    {
        const QModelIndex index = view->model()->index(row, column);
        // A cell out of view has a rectangle outside the viewport, where the click would miss it.
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }

    // Selects exactly these table rows.
    void SelectTableRows(const std::vector<int>& rows)
    {
        QTableView* grid = window_->TableDataGrid;
        grid->clearSelection();
        for (int row : rows)
            grid->selectionModel()->select(grid->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current cell to the first listed row without touching the selection
        // just built. With no rows the call just clears.
        if (!rows.empty())
            grid->selectionModel()->setCurrentIndex(grid->model()->index(rows.front(), 1), QItemSelectionModel::NoUpdate);
    }

    // Opens the table's context menu and picks path in it.
    bool ContextMenu(const QString& path)
    {
        // Must be waiting before the signal is emitted: the menu opens and closes inside the emit,
        // so found is already settled on return.
        MenuChoice choice(path);
        emit window_->TableDataGrid->customContextMenuRequested(QPoint(5, 5));
        return choice.found;
    }

    std::shared_ptr<AddressItem> AddAddress(const QString& address, ValueDataType type = ValueDataType::Int32)
    {
        auto item = std::make_shared<AddressItem>();
        item->SetAddress(address);
        item->SetValueType(type);
        table_.Items().Add(item);
        return item;
    }

    std::shared_ptr<ScriptItem> AddScript(const QString& description)
    {
        auto item = std::make_shared<ScriptItem>();
        item->SetDescription(description);
        table_.Items().Add(item);
        return item;
    }

    static QString Hex(uint64_t value) { return QString::number(value, 16).toUpper(); }

    static bool LogHas(const std::string& text)
    {
        return Logger::BindableLog().Text().find(text) != std::string::npos;
    }

    // Members are destroyed in reverse order, so the target, table and folder outlive the engine
    // and the window. The hub is a shared instance and isn't owned here.
    TestTarget target_;
    CheatTableEngine table_;
    TempFolder folder_;
    std::string keyboard_;
    std::unique_ptr<KeyboardEngine> keyboardEngine_;
    MemoryEngine* hub_ = nullptr;
    std::unique_ptr<MainWindow> window_;
};
