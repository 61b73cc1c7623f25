#pragma once

#include <string_view>

// Two different blank sets meet in the parsers: the Unicode White_Space set that trimming removes,
// and the six ASCII blanks (TAB..CR, space) that the number grammars allow around a number.
bool IsUnicodeWhiteSpace(char32_t c);
bool IsNumberWhite(char c);

// `text` without Unicode white space at either end (UTF-8 aware).
std::string_view TrimUnicode(std::string_view text);
// `text` without the number grammars' blanks at either end.
std::string_view TrimNumberWhite(std::string_view text);
