#pragma once

#include <any>
#include <charconv>
#include <concepts>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include <QString>

class QWidget;

// The parts of MessageBox::Ask that do not depend on the answer's type.
namespace InputAsk {

using AnyConverter = std::function<std::any(const QString&)>;
using Verifier = std::function<QString(const QString&)>;

// Shows the input dialog and waits for it; the converted answer when the user pressed "Ok".
std::optional<std::any> Run(const QString& labelMessage, const QString& defaultText, const QString& title,
                            AnyConverter converter, Verifier verifier, QWidget* ownerWindow);

inline constexpr const char* TextIsInvalid = "The text is invalid";

// The culture-invariant conversion of T from text (text types: the text itself); none for types
// without a text form.
template <class T>
std::function<T(const QString&)> CreateDefaultConverter()
{
    if constexpr (std::same_as<T, QString>) {
        return [](const QString& text) { return text; };
    } else if constexpr (std::same_as<T, std::string>) {
        return [](const QString& text) { return text.toStdString(); };
    } else if constexpr (!std::is_arithmetic_v<T>) {
        return nullptr;
    } else {
        return [](const QString& text) {
            const std::string s = text.trimmed().toStdString();
            T value{};
            const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
            if (error != std::errc() || end != s.data() + s.size() || s.empty())
                throw std::invalid_argument("'" + s + "' is not a number of the desired type");
            return value;
        };
    }
}

// The empty text when the default conversion accepts the text, else "The text is invalid".
template <class T>
Verifier CreateDefaultVerifier()
{
    auto convert = CreateDefaultConverter<T>();
    if (!convert)
        return nullptr;
    return [convert](const QString& text) {
        try {
            (void)convert(text);
            return QString();
        } catch (const std::exception&) {
            return QString::fromUtf8(TextIsInvalid);
        }
    };
}

} // namespace InputAsk
