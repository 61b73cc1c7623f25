/*
 * Asks for an address by giving the generic question a converter that resolves the text through
 * the engine and a verifier that checks it first. The typed text leaves the converter through a
 * shared string.
 */
#include <memory>

#include "Mvvm/MsgBox/MessageBox.h"
#include "process/MemoryEngine.h"
#include "values/StringUtils.h"

std::optional<std::pair<uint64_t, QString>> MessageBox::AskForAddress(const QString& labelMessage,
                                                                      const QString& defaultText, const QString& title,
                                                                      QWidget* ownerWindow)
{
    auto lastText = std::make_shared<QString>(QStringLiteral(""));
    // Overwritten at each conversion, also while the user types; the last conversion follows "Ok",
    // so the confirmed text remains.
    std::function<std::optional<uint64_t>(const QString&)> converter = [lastText](const QString& text) {
        *lastText = text;
        return std::optional<uint64_t>(MemoryEngine::Instance().GetAddress(text.toStdString(), false));
    };
    std::function<QString(const QString&)> verifier = [](const QString& text) {
        return QString::fromStdString(StringUtils::StringAddressValidation(text.toStdString()));
    };
    const auto value = Ask<std::optional<uint64_t>>(labelMessage, defaultText, title, converter, verifier, ownerWindow);
    // The outer optional is the question's answer, the inner one the converter's own result.
    if (!value || !*value)
        return std::nullopt;
    return std::make_pair(**value, *lastText);
}
