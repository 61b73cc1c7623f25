// The typed write of LinuxApi: text typed by the user, parsed by its value type and written.
#include <cstring>

#include "process/LinuxApi.h"
#include "values/EightBits.h"
#include "values/SimpleTypeConverter.h"
#include "values/TextEncoding.h"

namespace {

template <class T>
std::vector<uint8_t> BytesOf(T value)
{
    std::vector<uint8_t> bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

// The bytes of a parsed value, or the parser's message.
template <class T>
std::optional<std::string> Encode(const Parsed<T>& parsed, std::vector<uint8_t>& bytes)
{
    if (!parsed.ok())
        return parsed.error;
    bytes = BytesOf(parsed.value);
    return std::nullopt;
}

void PadTo(std::vector<uint8_t>& bytes, size_t size)
{
    if (bytes.size() < size)
        bytes.resize(size, 0);
}

} // namespace

namespace LinuxApi {

std::optional<std::string> Write(const TargetMemory& memory, uint64_t address, ValueDataType type,
                                 std::string_view value, int length)
{
    namespace P = SimpleTypeConverter;
    std::vector<uint8_t> bytes;
    std::optional<std::string> error;
    const size_t characters = length > 0 ? static_cast<size_t>(length) : 0;
    switch (type) {
    case ValueDataType::ByteHex:
    case ValueDataType::Byte:
        error = Encode(P::ParseByte(value), bytes);
        break;
    case ValueDataType::SByte:
        error = Encode(P::ParseSByte(value), bytes);
        break;
    case ValueDataType::Int16Hex:
    case ValueDataType::Int16:
        error = Encode(P::ParseInt16(value), bytes);
        break;
    case ValueDataType::UInt16:
        error = Encode(P::ParseUInt16(value), bytes);
        break;
    case ValueDataType::Int32Hex:
    case ValueDataType::Int32:
        error = Encode(P::ParseInt32(value), bytes);
        break;
    case ValueDataType::UInt32:
        error = Encode(P::ParseUInt32(value), bytes);
        break;
    case ValueDataType::Int64Hex:
    case ValueDataType::Int64:
        error = Encode(P::ParseInt64(value), bytes);
        break;
    case ValueDataType::UInt64:
        error = Encode(P::ParseUInt64(value), bytes);
        break;
    case ValueDataType::Float:
        error = Encode(P::ParseSingle(value), bytes);
        break;
    case ValueDataType::Double:
        error = Encode(P::ParseDouble(value), bytes);
        break;
    case ValueDataType::Bits: {
        // A rejected text is reported, not silently dropped.
        const auto parsed = EightBits::Parse(value);
        if (!parsed.ok() || !parsed.value.Data)
            return parsed.error ? parsed.error : std::optional<std::string>(std::string(EightBits::NotBinaryText));
        bytes = {static_cast<uint8_t>(*parsed.value.Data & 0xFF)};
        break;
    }
    case ValueDataType::ByteArray: {
        const auto parsed = P::ParseByteArray(value);
        if (!parsed.ok())
            return parsed.error;
        bytes = parsed.value;
        break;
    }
    case ValueDataType::String:
        bytes = TextEncoding::EncodeAscii(value);
        PadTo(bytes, characters);
        break;
    case ValueDataType::UnicodeString:
        bytes = TextEncoding::EncodeUtf16Le(value);
        PadTo(bytes, characters * 2);
        break;
    case ValueDataType::Pointer:
        return std::nullopt;
    }
    if (error)
        return error;
    if (!memory.Write(address, bytes))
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
