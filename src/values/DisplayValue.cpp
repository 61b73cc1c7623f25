/*
 * Picks the text form at compile time for each alternative of the variant. The last branch serves
 * the integer types, so uint8_t 65 gives "65"; a new alternative that is not an integer needs its
 * own branch to compile.
 */
#include "values/DisplayValue.h"

#include <type_traits>

#include "values/FloatFormatter.h"
#include "values/HexText.h"

std::string DisplayText(const DisplayValue& value)
{
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_same_v<T, float>)
                return FormatSingle(v);
            else if constexpr (std::is_same_v<T, double>)
                return FormatDouble(v);
            else
                return ToDecimalText(v);
        },
        value);
}
