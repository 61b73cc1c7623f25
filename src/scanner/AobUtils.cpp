/*
 * Narrows a half-open range [first, last) from both ends, then copies value and mask over that
 * same range.
 */
#include "scanner/AobUtils.h"

namespace AobUtils {

BytePattern Trim(const std::optional<BytePattern>& pattern)
{
    if (!pattern)
        return {};
    const BytePattern& p = *pattern;
    size_t first = 0, last = p.size();
    while (first < last && p.IsWildcard(first))
        ++first;
    while (last > first && p.IsWildcard(last - 1))
        --last;
    if (first == last)
        return p;
    BytePattern out;
    out.value.assign(p.value.begin() + static_cast<ptrdiff_t>(first), p.value.begin() + static_cast<ptrdiff_t>(last));
    out.mask.assign(p.mask.begin() + static_cast<ptrdiff_t>(first), p.mask.begin() + static_cast<ptrdiff_t>(last));
    return out;
}

} // namespace AobUtils
