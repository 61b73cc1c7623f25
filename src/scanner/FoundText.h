#pragma once

#include <cstdint>
#include <string>

// Counts as the scanner shows them: digits grouped by "," ("1,234"), and over the limit the
// limit first with the true count after it ("50,000 (60,000)").
namespace FoundText {

std::string GroupDigits(uint64_t count);
std::string Format(uint64_t count, uint64_t limit);

} // namespace FoundText
