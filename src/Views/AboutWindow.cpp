/*
 * A small top-level window of fixed size that names the maker and shows a README address as a flat
 * button. The same static address serves as the button's text and, on a click, as what OpenBrowser
 * hands to xdg-open.
 */
#include "Views/AboutWindow.h"

#include "Themes/Brushes.h"
#include "Themes/Icons.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#ifndef TARVOK_README_PATH
// Used when the build defines no path. It is relative, so the address becomes "file:README.md"
// with no directory.
#define TARVOK_README_PATH "README.md"
#endif

AboutWindow::AboutWindow(QWidget* parent) : QWidget(parent, Qt::Window), link_(new QPushButton(ReadmeAddress()))
{
    setWindowTitle(QStringLiteral("About Tarvok Linux"));
    setWindowIcon(Icons::Application());
    setFixedSize(350, 275);
    // Closing deletes the object, so it must be created with new and not be used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* maker = new QLabel(QStringLiteral("Tarvok Linux made by Vandemir"));
    maker->setObjectName(QStringLiteral("makerLabel"));
    maker->setAlignment(Qt::AlignHCenter);

    link_->setObjectName(QStringLiteral("readmeLink"));
    link_->setFlat(true);
    link_->setCursor(Qt::PointingHandCursor);
    link_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1; }")
                             .arg(Brushes::LinkColour.name()));
    connect(link_, &QPushButton::clicked, this, [] { OpenBrowser(ReadmeAddress()); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 20, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(maker);
    layout->addWidget(link_, 0, Qt::AlignHCenter);
    layout->addStretch();
}

QString AboutWindow::ReadmeAddress()
{
    return QUrl::fromLocalFile(QStringLiteral(TARVOK_README_PATH)).toString();
}

// True means that xdg-open was started, not that it could open the address. The detached process
// lives on after the local QProcess is gone.
bool AboutWindow::OpenBrowser(const QString& url)
{
    QProcess opener;
    opener.setProgram(QStringLiteral("xdg-open"));
    opener.setArguments({url});
    opener.setStandardInputFile(QProcess::nullDevice());
    opener.setStandardOutputFile(QProcess::nullDevice());
    opener.setStandardErrorFile(QProcess::nullDevice());
    return opener.startDetached();
}
