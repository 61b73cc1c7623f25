// Feeds arbitrary text to the address evaluator against a small made-up process: a few modules,
// symbols and readable pointers. Checks it never crashes, traps or gives a negative address.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "values/AddressEvaluator.h"

namespace {

// Folds only the letters A to Z, so the result doesn't depend on the locale, and bytes above 127
// must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The answers depend on the arguments alone, so several evaluations of the same text can be
// compared with each other.
class MadeUpProcess : public AddressContext
{
public:
    bool IsAttached() const override { return true; }
    std::optional<int64_t> ModuleBase(std::string_view name) const override
    {
        // Quotes are dropped wherever they stand, so a quoted name finds the same module as a bare
        // one.
        std::string bare;
        for (char c : name)
            if (c != '"')
                bare += c;
        if (EqualsNoCase(bare, "$process") || EqualsNoCase(bare, "game"))
            return 0x400000;
        if (EqualsNoCase(bare, "libc.so.6"))
            return 0x7F0000000000;
        if (EqualsNoCase(bare, "my lib-2.so"))
            return 0x500000;
        return std::nullopt;
    }
    int64_t SymbolAddress(std::string_view name) const override
    {
        if (EqualsNoCase(name, "newmem"))
            return 0x10000000;
        // This name must match in case, unlike newmem above. An unknown symbol gives 0, not an
        // empty optional.
        return name == "main" ? 0x401139 : 0;
    }
    // For example, 0x400010 * 8 is 0x2000080, the mask leaves 0x80 and the result is 0x400080. The
    // result stays below 0x410000, so a chain of pointers can go on to any depth.
    std::optional<int64_t> ReadPointer(int64_t address) const override
    {
        // Pointers inside the main module point back into it; everything else is unmapped.
        if (address >= 0x400000 && address < 0x410000)
            return 0x400000 + ((address * 8) & 0xFFF8);
        // A readable pointer that is itself negative gives the evaluator a way to meet negative
        // addresses.
        if (address == -1)
            return -1;
        return std::nullopt;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const MadeUpProcess process;
    std::string error;
    const int64_t verified = AddressEvaluator::Verify(text, error, process);
    const int64_t parsed = AddressEvaluator::Parse(text, process);
    const AddressEvaluator::Result result = AddressEvaluator::Evaluate(text, process);
    // Verify must not go below zero, Parse must agree with it, and Evaluate must report success
    // exactly when Verify left no error text.
    if (verified < 0 || parsed != verified || (result.resolved != error.empty()))
        std::abort();
    // Only positive values are compared, because Evaluate may give a negative number where the
    // other two may not.
    if (result.resolved && result.value > 0 && result.value != parsed)
        std::abort();
    return 0;
}
