#include "table/EntryAccess.h"

// Temporary until the process and value layers land.
int64_t EntryAccess::EvaluateAddress(const std::string& expression)
{
    try {
        return static_cast<int64_t>(std::stoull(expression, nullptr, 16));
    } catch (...) {
        return 0;
    }
}

bool EntryAccess::Read(int64_t, std::span<uint8_t>)
{
    return false;
}

bool EntryAccess::Write(int64_t, std::span<const uint8_t>)
{
    return false;
}

int32_t EntryAccess::MemorySize(ValueDataType, int32_t)
{
    return 4;
}

QString EntryAccess::ValueText(std::span<const uint8_t>, ValueDataType)
{
    return QStringLiteral("??");
}

EntryAccess::ParsedValue EntryAccess::ParseValue(const QString&, ValueDataType, int32_t)
{
    return {{}, QStringLiteral("not yet"), false};
}

uint64_t EntryAccess::AttachGeneration()
{
    return 0;
}
