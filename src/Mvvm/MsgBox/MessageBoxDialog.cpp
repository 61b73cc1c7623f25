/*
 * Shows a message with an optional icon and up to four buttons, and keeps the answer as its
 * result. The widgets are created once; Setup fills, shows or hides them for each message, and the
 * window is fitted to the text when shown. Answer records a button and closes, while reject
 * records None.
 */
#include "Mvvm/MsgBox/MessageBoxDialog.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Mvvm/MsgBox/DialogLayout.h"
#include "Themes/Icons.h"

MessageBoxDialog::MessageBoxDialog(QWidget* parent) : QDialog(parent)
{
    const auto [top, bottom] = DialogLayout::MakeFrame(this, Icons::Application());
    image_ = new QLabel(this);
    image_->setFixedSize(32, 32);
    image_->setContentsMargins(0, 0, 10, 0);
    image_->setVisible(false);
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Keeps a message that contains markup characters from being rendered as rich text.
    text_->setTextFormat(Qt::PlainText);
    top->addWidget(image_, 0, Qt::AlignVCenter);
    top->addWidget(text_, 1);

    ok_ = DialogLayout::MakeButton("Ok", this);
    yes_ = DialogLayout::MakeButton("Yes", this);
    no_ = DialogLayout::MakeButton("No", this);
    cancel_ = DialogLayout::MakeButton("Cancel", this);
    bottom->addStretch(1);
    for (QPushButton* button : {ok_, yes_, no_, cancel_})
        bottom->addWidget(button, 0, Qt::AlignCenter);
    bottom->addStretch(1);

    connect(ok_, &QPushButton::clicked, this, &MessageBoxDialog::OnOkClick);
    connect(yes_, &QPushButton::clicked, this, &MessageBoxDialog::OnYesClick);
    connect(no_, &QPushButton::clicked, this, &MessageBoxDialog::OnNoClick);
    connect(cancel_, &QPushButton::clicked, this, &MessageBoxDialog::OnCancelClick);
    // Leaves a blank box without buttons, so a real Setup must follow before it is shown.
    Setup(QString(), QString(), MessageBoxButton::None, QPixmap(), nullptr);
}

void MessageBoxDialog::Setup(const QString& message, const QString& caption, MessageBoxButton buttons,
                             const QPixmap& icon, QWidget* owner)
{
    message_ = message;
    buttons_ = buttons;
    icon_ = icon;
    setWindowTitle(caption);
    if (owner)
        setWindowIcon(owner->windowIcon());

    text_->setText(message);
    image_->setPixmap(icon);
    image_->setVisible(HasIcon());
    ok_->setVisible(HasOkButton());
    yes_->setVisible(HasYesButton());
    no_->setVisible(HasNoButton());
    cancel_->setVisible(HasCancelButton());
    // Qt has one default button: "Ok" when offered, otherwise "Yes".
    ok_->setDefault(HasOkButton());
    yes_->setDefault(!HasOkButton() && HasYesButton());
    // A hidden box is sized by showEvent; a visible one gets no new show event, so it is refitted
    // here.
    if (isVisible())
        FitWidth();
}

void MessageBoxDialog::showEvent(QShowEvent* event)
{
    // Sized once its children are visible, so that the layout counts them.
    FitWidth();
    QDialog::showEvent(event);
}

void MessageBoxDialog::FitWidth()
{
    // A wrapped label asks for little width; let a long text widen the window up to its maximum.
    const QFontMetrics metrics(text_->font());
    int longest = 0;
    // The label breaks at each newline, so the widest single line decides the width.
    for (const QString& line : message_.split(QLatin1Char('\n')))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    // 20 matches the content row's left and right margins of 10 each; an icon takes 42 more.
    const int chrome = 20 + (HasIcon() ? 42 : 0);
    // With an icon the cap is 1000 - 62 = 938: a line of 300 gives 301, while one of 2000 gives
    // 938 and wraps.
    text_->setMinimumWidth(std::clamp(longest + 1, 0, DialogLayout::MaximumWidth - chrome));
    // Makes the layout drop its cached sizes, so that sizeHint below reflects the new minimum
    // width.
    layout()->invalidate();
    layout()->activate();
    // Not adjustSize: it would cap a window at two thirds of the screen.
    const int width = std::clamp(sizeHint().width(), DialogLayout::MinimumWidth, DialogLayout::MaximumWidth);
    // Wrapped text grows taller as it narrows, so the height is derived from the final width.
    resize(width, hasHeightForWidth() ? heightForWidth(width) : sizeHint().height());
}

void MessageBoxDialog::Answer(MessageBoxButton button)
{
    result_ = button;
    // No and Cancel share the code Rejected, so only the stored result tells them apart.
    done(button == MessageBoxButton::Cancel || button == MessageBoxButton::No ? Rejected : Accepted);
}

void MessageBoxDialog::reject()
{
    result_ = MessageBoxButton::None;
    QDialog::reject();
}

void MessageBoxDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Escape answers only a box that offers "Cancel".
        if (HasCancelButton())
            OnCancelClick();
        // Accepted even without "Cancel": passed on, the key would make QDialog call reject and
        // close the box.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
