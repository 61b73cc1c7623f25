#pragma once

#include "DialogDriver.h"
#include "TestTarget.h"
#include "Views/MainWindow.h"
#include "Views/ProcessPickerDlg.h"
#include "process/Logger.h"
#include "process/MemoryEngine.h"

#include <QAbstractItemModel>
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
#include <string>

// The real main window over a hub of its own, whose keyboard is a FIFO the test writes, with the
// test target started for it.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tarvok-main-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        keyboard_ = folder_ + "/kbd";
        ASSERT_EQ(::mkfifo(keyboard_.c_str(), 0600), 0);
        hub_ = std::make_unique<MemoryEngine>(keyboard_);
        window_ = std::make_unique<MainWindow>(hub_.get());
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    void TearDown() override
    {
        window_.reset();
        hub_.reset();
        std::filesystem::remove_all(folder_);
    }

    template <class W>
    W* Find(const char* name) const
    {
        W* widget = window_->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Picks the target's row in the process picker and presses OK.
    void AttachThroughPicker()
    {
        const int pid = target_.Pid();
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

    static bool LogHas(const std::string& text)
    {
        return Logger::BindableLog().Text().find(text) != std::string::npos;
    }

    TestTarget target_;
    std::string folder_;
    std::string keyboard_;
    std::unique_ptr<MemoryEngine> hub_;
    std::unique_ptr<MainWindow> window_;
};
