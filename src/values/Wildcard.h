#pragma once

#include <string_view>

// Text wildcard match: "*" any run of characters, "?" any one character.
namespace Wildcard {

enum class Comparison { Ordinal, OrdinalIgnoreCase };

inline constexpr std::string_view WildcardCharacters = "?*";

// The whole of `str` must match `pattern`. An empty text or pattern gives false; "*" matches any
// non-empty text.
bool IsMatch(std::string_view str, std::string_view pattern, Comparison comparison = Comparison::Ordinal);

} // namespace Wildcard
