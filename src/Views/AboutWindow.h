#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

// Names the program and its maker; its link opens the project's README.
class AboutWindow : public QWidget
{
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    // The file address of the README the link shows and opens.
    static QString ReadmeAddress();
    // Hands the address to the desktop's opener as one argument; no shell sees it.
    static bool OpenBrowser(const QString& url);

    QPushButton* Link() const { return link_; }

private:
    QPushButton* link_;
};
