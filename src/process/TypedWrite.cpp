// The typed write of LinuxApi: text typed by the user, parsed by its value type and written.
#include "process/LinuxApi.h"
#include "values/ValueParser.h"

namespace LinuxApi {

std::optional<std::string> Write(const TargetMemory& memory, uint64_t address, ValueDataType type,
                                 std::string_view value, int length)
{
    // The same parser that validates and scans a value text, so a text never writes as another value.
    const auto parsed = SimpleTypeConverter::ParseValueDataType(type, value, length);
    if (!parsed.ok())
        return parsed.error;
    if (!memory.Write(address, parsed.value))
        return std::string(WriteFailedMessage);
    return std::nullopt;
}

std::optional<std::string> Write(uint64_t address, ValueDataType type, std::string_view value, int length)
{
    const auto memory = CurrentMemory();
    if (!memory)
        return std::string(WriteFailedMessage);
    return Write(*memory, address, type, value, length);
}

} // namespace LinuxApi
