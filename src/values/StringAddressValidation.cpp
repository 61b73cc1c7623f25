/*
 * Lets the memory engine evaluate the expression, so one that works out to 0 is reported as
 * invalid too.
 */
#include "process/MemoryEngine.h"
#include "values/StringUtils.h"

namespace StringUtils {

std::string StringAddressValidation(std::string_view text)
{
    if (MemoryEngine::Instance().GetAddress(text, false) != 0)
        return {};
    return std::string(text) + " is an invalid address";
}

} // namespace StringUtils
