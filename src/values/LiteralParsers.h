#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "process/StringResources.h"
#include "values/Parsed.h"
#include "values/SimpleTypeConverter.h"
#include "values/WhiteSpace.h"

// Character and string literals with C-style escapes, and comma-separated lists.
namespace SimpleTypeConverter {

// 'c' with the escapes \" \' \\ \0 \a \b \f \n \r \t \v, \u + 4 hex digits, \x + 1-4 hex digits.
// The in-place form starts at `index` (blanks skipped) and leaves it after the literal.
Parsed<char32_t> ParseChar(std::string_view s, size_t& index);
// The whole text, blanks around allowed, must be one literal.
Parsed<char32_t> ParseChar(std::string_view s);

// "text" with the same escapes and \U + 8 hex digits; the word null gives no text when
// `canHaveNull`. The value is UTF-8 (escaped lone surrogates become U+FFFD).
Parsed<std::optional<std::string>> ParseString(std::string_view s, bool canHaveNull, size_t& index);
Parsed<std::optional<std::string>> ParseString(std::string_view s, bool canHaveNull);

// The text trimmed; "" gives an empty list; otherwise split at every ",", each piece trimmed and
// parsed. An empty piece gives "Value in list can't be empty"; the first element error is returned.
template <class T, class F>
Parsed<std::vector<T>> ParseList(std::string_view s, F parseValue)
{
    std::string_view text = TrimUnicode(s);
    std::vector<T> list;
    if (text.empty())
        return {std::move(list), std::nullopt};
    for (size_t start = 0;;) {
        size_t comma = text.find(',', start);
        std::string_view piece = TrimUnicode(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
        if (piece.empty())
            return {{}, std::string(StringResources::InvalidListValue)};
        auto element = parseValue(piece);
        if (!element.ok())
            return {{}, element.error};
        list.push_back(element.value);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return {std::move(list), std::nullopt};
}


Parsed<std::vector<bool>> ParseBooleanList(std::string_view s);
Parsed<std::vector<uint8_t>> ParseByteList(std::string_view s);
Parsed<std::vector<uint16_t>> ParseUInt16List(std::string_view s);
Parsed<std::vector<uint32_t>> ParseUInt32List(std::string_view s);
Parsed<std::vector<uint64_t>> ParseUInt64List(std::string_view s);
Parsed<std::vector<int8_t>> ParseSByteList(std::string_view s);
Parsed<std::vector<int16_t>> ParseInt16List(std::string_view s);
Parsed<std::vector<int32_t>> ParseInt32List(std::string_view s);
Parsed<std::vector<int64_t>> ParseInt64List(std::string_view s);
Parsed<std::vector<float>> ParseSingleList(std::string_view s);
Parsed<std::vector<double>> ParseDoubleList(std::string_view s);
// Literals read in place; after each one a "," must follow (else "List elements must be
// separated with commas") unless the text ends.
Parsed<std::vector<char32_t>> ParseCharList(std::string_view s);
Parsed<std::vector<std::optional<std::string>>> ParseStringList(std::string_view s, bool canHaveNull);

} // namespace SimpleTypeConverter
