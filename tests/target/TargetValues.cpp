// The planted values: one global per fixed-size type, with C names so nm lists them plainly.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PlantedValues.h"
#include "TargetCommands.h"

extern "C" {
// The globals are volatile because their memory can change from outside the program's own code, so
// reads and writes must not be optimised away.
volatile uint8_t tarvok_u8 = Planted::U8;
volatile int8_t tarvok_i8 = Planted::I8;
volatile uint16_t tarvok_u16 = Planted::U16;
volatile int16_t tarvok_i16 = Planted::I16;
volatile uint32_t tarvok_u32 = Planted::U32;
volatile int32_t tarvok_i32 = Planted::I32;
volatile uint64_t tarvok_u64 = Planted::U64;
volatile int64_t tarvok_i64 = Planted::I64;
volatile float tarvok_f32 = Planted::F32;
volatile double tarvok_f64 = Planted::F64;
// Both the pointer and what it points at are volatile; the stored value is the address of
// tarvok_i32, which makes it a one-step pointer chain.
volatile int32_t* volatile tarvok_ptr = &tarvok_i32;
volatile uint8_t tarvok_bytes[Planted::BytesSize] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// The text takes 12 characters and the rest is NUL, which leaves room for set to store up to 31
// characters.
volatile char tarvok_str[32] = "Hello Tarvok";
volatile char16_t tarvok_wstr[32] = u"Hello Tarvok";
// Starts on a 4096-byte boundary and spans exactly four such blocks. It is zero until the
// registration at the end of the file fills it.
alignas(4096) volatile uint8_t tarvok_buf[Planted::BufSize];
}

namespace {

// Selects the branch in Get and Set, and so the text form of a value.
enum class Kind { Unsigned, Signed, Float, Double, Pointer, Bytes, Text, WideText };

struct Value {
    const char* name;
    volatile void* address;
    size_t size;
    Kind kind;
};

// For integers and the pointer, size must equal the global's width and stay within 8, as it drives
// memcpy to and from a 64-bit variable. Float, Double, Text and WideText should have one row each:
// their branches in Get and Set use the global directly, not the row's address.
const Value kValues[] = {
    {"u8", &tarvok_u8, 1, Kind::Unsigned},          {"i8", &tarvok_i8, 1, Kind::Signed},
    {"u16", &tarvok_u16, 2, Kind::Unsigned},        {"i16", &tarvok_i16, 2, Kind::Signed},
    {"u32", &tarvok_u32, 4, Kind::Unsigned},        {"i32", &tarvok_i32, 4, Kind::Signed},
    {"u64", &tarvok_u64, 8, Kind::Unsigned},        {"i64", &tarvok_i64, 8, Kind::Signed},
    {"f32", &tarvok_f32, 4, Kind::Float},           {"f64", &tarvok_f64, 8, Kind::Double},
    {"ptr", &tarvok_ptr, sizeof(void*), Kind::Pointer}, {"bytes", tarvok_bytes, sizeof tarvok_bytes, Kind::Bytes},
    {"str", tarvok_str, sizeof tarvok_str, Kind::Text}, {"wstr", tarvok_wstr, sizeof tarvok_wstr, Kind::WideText},
    {"buf", tarvok_buf, sizeof tarvok_buf, Kind::Bytes},
};

// Matches the exact name, case included; the returned reference stays valid because the table is
// static.
const Value& Find(const std::string& name)
{
    for (const auto& v : kValues)
        if (name == v.name)
            return v;
    throw TargetError("unknown value " + name);
}

// Copies size bytes into the low end of a zeroed 64-bit variable, so narrower values come out
// zero-extended. This relies on little-endian byte order.
unsigned long long LoadUnsigned(const Value& v)
{
    unsigned long long x = 0;
    std::memcpy(&x, const_cast<void*>(v.address), v.size);
    return x;
}

// Extends the sign by flipping the sign bit and subtracting it again. For i8 holding -5, raw is
// 0xFB and sign 0x80: 0xFB ^ 0x80 is 0x7B (123), and 123 - 128 is -5. A 64-bit value already fills
// the variable and is returned as it is.
long long LoadSigned(const Value& v)
{
    const unsigned long long raw = LoadUnsigned(v);
    const unsigned bits = static_cast<unsigned>(v.size * 8);
    if (bits == 64)
        return static_cast<long long>(raw);
    const unsigned long long sign = 1ull << (bits - 1);
    return static_cast<long long>((raw ^ sign) - sign);
}

// Answers "get <name>": integers in decimal, floating point with full precision, pointers in hex,
// byte arrays in hex, texts as text (up to their first NUL).
std::string Get(const TargetCall& call)
{
    if (call.Args.size() != 1)
        throw TargetError("usage: get <name>");
    const Value& v = Find(call.Args[0]);
    char text[64];
    switch (v.kind) {
    case Kind::Unsigned:
        return std::to_string(LoadUnsigned(v));
    case Kind::Signed:
        return std::to_string(LoadSigned(v));
    case Kind::Float:
        // Nine significant digits are enough for a float to survive the trip to text and back; a
        // double needs the 17 used below.
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(tarvok_f32));
        return text;
    case Kind::Double:
        std::snprintf(text, sizeof text, "%.17g", static_cast<double>(tarvok_f64));
        return text;
    case Kind::Pointer:
        // Printed without 0x, the form Set reads back with base 16.
        std::snprintf(text, sizeof text, "%llX", LoadUnsigned(v));
        return text;
    case Kind::Bytes:
        return FormatTargetHex(const_cast<void*>(v.address), v.size);
    case Kind::Text: {
        std::string s;
        // The bound is tested first, so an array overwritten without any NUL still ends the loop
        // at its last element.
        for (size_t i = 0; i < sizeof tarvok_str && tarvok_str[i]; ++i)
            s.push_back(tarvok_str[i]);
        return s;
    }
    case Kind::WideText: {
        std::string s;
        for (size_t i = 0; i < 32 && tarvok_wstr[i]; ++i)
            s.push_back(tarvok_wstr[i] < 0x80 ? static_cast<char>(tarvok_wstr[i]) : '?');
        return s;
    }
    }
    return {};
}

// "set <name> <value>": the forms get prints (integers also in 0x hex); texts take the rest of
// the line and are NUL-padded.
std::string Set(const TargetCall& call)
{
    if (call.Args.size() < 2)
        throw TargetError("usage: set <name> <value>");
    const Value& v = Find(call.Args[0]);
    // Takes the value from Rest, not Args, to keep blanks inside texts: "str Hello World" has its
    // first blank at 3, so the value is "Hello World".
    const std::string value = call.Rest.substr(call.Rest.find(' ') + 1);
    switch (v.kind) {
    case Kind::Unsigned:
    case Kind::Signed: {
        const unsigned long long x = ParseTargetNumber(value);
        // Stores the low size bytes. For i8, "-5" parses to 0xFFFFFFFFFFFFFFFB and the byte 0xFB
        // is written.
        std::memcpy(const_cast<void*>(v.address), &x, v.size);
        break;
    }
    case Kind::Float:
        tarvok_f32 = std::strtof(value.c_str(), nullptr);
        break;
    case Kind::Double:
        tarvok_f64 = std::strtod(value.c_str(), nullptr);
        break;
    case Kind::Pointer: {
        const unsigned long long x = std::strtoull(value.c_str(), nullptr, 16);
        std::memcpy(const_cast<void*>(v.address), &x, v.size);
        break;
    }
    case Kind::Bytes: {
        const auto bytes = ParseTargetHex(value);
        // Checked before copying, so input that is too long changes nothing. Shorter input
        // replaces only the leading bytes and leaves the rest.
        if (bytes.size() > v.size)
            throw TargetError("too many bytes");
        std::memcpy(const_cast<void*>(v.address), bytes.data(), bytes.size());
        break;
    }
    case Kind::Text:
        // The test i + 1 < size reserves the last element for NUL, so longer texts are cut to 31
        // characters. Running over the whole array also clears what an earlier, longer text left
        // behind.
        for (size_t i = 0; i < sizeof tarvok_str; ++i)
            tarvok_str[i] = i < value.size() && i + 1 < sizeof tarvok_str ? value[i] : '\0';
        break;
    case Kind::WideText:
        for (size_t i = 0; i < 32; ++i)
            tarvok_wstr[i] = i < value.size() && i + 1 < 32 ? static_cast<char16_t>(value[i]) : u'\0';
        break;
    }
    return {};
}

std::string Addr(const TargetCall& call)
{
    if (call.Args.size() != 1)
        throw TargetError("usage: addr <name>");
    // Looks in the table of registered addresses, not in kValues, so names planted by other source
    // files work too.
    return FormatTargetAddress(TargetAddressOf(call.Args[0]));
}

// Runs before main, so the buffer is filled before the target reports its addresses or takes a
// command. Byte 0 becomes 3, byte 1 becomes 10, and byte 37 wraps to 6 (262 & 0xFF).
const TargetRegistration registration([] {
    for (unsigned i = 0; i < Planted::BufSize; ++i)
        tarvok_buf[i] = Planted::BufByte(i);
    for (const auto& v : kValues)
        RegisterTargetAddress(v.name, const_cast<void*>(v.address), v.size);
    RegisterTargetCommand("get", Get);
    RegisterTargetCommand("set", Set);
    RegisterTargetCommand("addr", Addr);
    RegisterTargetCommand("ping", [](const TargetCall&) { return std::string("pong"); });
    // Answers for itself because _Exit never returns to the command loop, and flushes because
    // _Exit need not write out buffered output. A bad exit code throws before anything is printed,
    // so the target answers an error and keeps running.
    RegisterTargetCommand("exit", [](const TargetCall& call) -> std::string {
        const int code = call.Args.empty() ? 0 : static_cast<int>(ParseTargetNumber(call.Args[0]));
        std::printf("ok\n");
        std::fflush(stdout);
        std::_Exit(code);
    });
});

} // namespace
