/*
 * Cuts the text into views that point into the caller's buffer, which must outlive the result.
 */
#pragma once

#include <string_view>
#include <vector>

// The lines of a program's output, without line ends and trailing blanks.
inline std::vector<std::string_view> SplitTrimmedLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Stepping past the newline means a text ending in one yields no extra line, while inner
        // blank lines stay as empty views.
        pos = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}
