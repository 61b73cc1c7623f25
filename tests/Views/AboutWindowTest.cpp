/*
 * Checks the about window's fixed texts and size, then follows its link as far as the desktop's
 * opener. A script named xdg-open, put first in PATH, writes down its arguments, so the test can
 * compare them without a real viewer being started.
 */
#include "Views/AboutWindow.h"

#include "TempFolder.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

TEST(AboutWindowTest, ShowsTheMakerAndTheReadme)
{
    AboutWindow about;
    EXPECT_EQ(about.windowTitle(), "About Tarvok Linux");
    EXPECT_EQ(about.size(), QSize(350, 275));
    EXPECT_EQ(about.minimumSize(), QSize(350, 275));
    EXPECT_EQ(about.maximumSize(), QSize(350, 275));
    EXPECT_EQ(about.parentWidget(), nullptr);
    EXPECT_EQ(about.findChild<QLabel*>("makerLabel")->text(), "Tarvok Linux made by Vandemir");

    const QUrl link(about.Link()->text());
    EXPECT_TRUE(link.isLocalFile()) << link.toString().toStdString();
    EXPECT_TRUE(std::filesystem::exists(link.toLocalFile().toStdString()));
    EXPECT_TRUE(link.toLocalFile().endsWith("/README.md"));
}

TEST(AboutWindowTest, LinkHandsTheAddressToXdgOpenAsOneArgument)
{
    TempFolder folder;
    const std::string bin = folder.path;
    const std::string record = bin + "/args";
    const std::string opener = bin + "/xdg-open";
    // Records one argument a line, then marks that it is done.
    std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << record
                          << "'; done\ntouch '" << record << ".done'\n";
    ::chmod(opener.c_str(), 0755);
    // The script's folder comes first so that it is found before an installed xdg-open; the old
    // PATH stays behind it because the script needs touch.
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(bin) + ":" + oldPath);

    AboutWindow about;
    about.show();
    QTest::mouseClick(about.Link(), Qt::LeftButton);
    QElapsedTimer timer;
    timer.start();
    // Waits for the marker, not for the record, which exists before it is complete. qWait keeps
    // events running, and the loop gives up after ten seconds.
    while (!std::filesystem::exists(record + ".done") && timer.elapsed() < 10000)
        QTest::qWait(20);
    qputenv("PATH", oldPath);

    std::ifstream in(record);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), AboutWindow::ReadmeAddress().toStdString() + "\n");
}

} // namespace
