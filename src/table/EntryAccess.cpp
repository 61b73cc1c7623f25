#include "table/EntryAccess.h"

#include <bitset>

#include "process/AttachedTarget.h"
#include "process/LinuxApi.h"
#include "process/MemoryEngine.h"
#include "values/ValueDisplay.h"
#include "values/ValueParser.h"
#include "values/ValueSize.h"

EntryAccess::Target EntryAccess::CurrentTarget()
{
    return MemoryEngine::Instance().Target();
}

// Unlike Read and Write this takes no target: the process-wide engine resolves the expression.
int64_t EntryAccess::EvaluateAddress(const std::string& expression)
{
    return static_cast<int64_t>(MemoryEngine::Instance().GetAddress(expression, false));
}

bool EntryAccess::Read(const Target& target, int64_t address, std::span<uint8_t> into)
{
    // The cast keeps the bit pattern, so a negative address stands for one in the upper half of
    // the 64-bit range.
    return target && target->Memory->Read(static_cast<uint64_t>(address), into);
}

bool EntryAccess::Write(const Target& target, int64_t address, std::span<const uint8_t> bytes)
{
    return target && target->Memory->Write(static_cast<uint64_t>(address), bytes);
}

int32_t EntryAccess::MemorySize(const Target& target, ValueDataType type, int32_t length)
{
    // Without a target, sizes are computed as for a 64-bit process.
    const bool is32Bit = target && target->Is32Bit();
    return static_cast<int32_t>(StaticHelpers::DataTypeToMemorySize(type, length, is32Bit));
}

QString EntryAccess::ValueText(const Target& target, std::span<const uint8_t> bytes, ValueDataType type)
{
    // A first byte of 5 shows as "00000101", highest bit first; later bytes are not shown.
    if (type == ValueDataType::Bits) {
        // Bits have no display object; show the first byte as the binary digits they are typed in.
        return bytes.empty() ? QStringLiteral("??") : QString::fromStdString(std::bitset<8>(bytes[0]).to_string());
    }
    const auto value = ValueConverter::ByteToValue(bytes, type, 0, -1, target && target->Is32Bit());
    if (!value || std::holds_alternative<std::monostate>(*value))
        return QStringLiteral("??");
    return QString::fromStdString(DisplayText(*value));
}

EntryAccess::ParsedValue EntryAccess::ParseValue(const QString& text, ValueDataType type, int32_t length)
{
    const auto parsed = SimpleTypeConverter::ParseValueDataType(type, text.toStdString(), length);
    if (!parsed.ok())
        return {{}, QString::fromStdString(*parsed.error), false};
    // Empty bytes from a successful parse are flagged, so that callers can tell them from an
    // error.
    return {parsed.value, QString(), parsed.value.empty()};
}

QString EntryAccess::WriteFailedMessage()
{
    return QString::fromUtf8(LinuxApi::WriteFailedMessage.data(), static_cast<qsizetype>(LinuxApi::WriteFailedMessage.size()));
}
