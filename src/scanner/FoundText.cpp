/*
 * Builds count texts by hand, so the grouping does not depend on a locale.
 */
#include "scanner/FoundText.h"

namespace FoundText {

std::string GroupDigits(uint64_t count)
{
    const std::string digits = std::to_string(count);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        // For 1234567 a comma goes in before i = 1 and i = 4, where 6 and 3 digits remain.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string Format(uint64_t count, uint64_t limit)
{
    if (count <= limit)
        return GroupDigits(count);
    return GroupDigits(limit) + " (" + GroupDigits(count) + ")";
}

} // namespace FoundText
