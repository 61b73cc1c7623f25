#pragma once

#include <optional>

#include "values/BytePattern.h"

namespace AobUtils {

// The pattern without its leading and trailing wildcards (inner ones stay). A pattern of
// wildcards only comes back unchanged; none gives an empty pattern.
BytePattern Trim(const std::optional<BytePattern>& pattern);

} // namespace AobUtils
