#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Thrown by the reading operations of StringParser when the line has no such piece or the piece
// does not read.
class InvalidDataError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Walks one line piece by piece, the pieces split at one separator, without copying the line.
// The line must outlive the parser.
class StringParser
{
public:
    StringParser(std::string_view buffer, char separator, bool skipEmpty = false);

    // True when a next piece exists and is now current; false for ever once the end is reached.
    bool MoveNext();
    // As MoveNext; throws InvalidDataError when there is no next piece.
    void MoveNextOrFail();

    // The current piece; throws std::logic_error before the first move.
    std::string_view ExtractCurrent() const;
    // From the current piece's start to the end of the line, separators included.
    std::string_view ExtractCurrentToEnd() const;

    // MoveNextOrFail, then selector(buffer, startIndex, endIndex) reads the piece; the selector may
    // move the cursor through the two references.
    template <class Selector>
    auto ParseRaw(Selector&& selector)
    {
        MoveNextOrFail();
        return selector(buffer_, startIndex_, endIndex_);
    }

    std::string_view MoveAndExtractNext();
    // The text inside the outermost parentheses that start at the next piece ("(a b) c" gives "a b").
    std::string_view MoveAndExtractNextInOuterParens();
    int32_t ParseNextInt32();
    int64_t ParseNextInt64();
    uint32_t ParseNextUInt32();
    uint64_t ParseNextUInt64();
    char ParseNextChar();

    [[noreturn]] static void ThrowForInvalidData();

private:
    template <class T>
    T ParseNextInteger();

    std::string_view buffer_;
    char separator_;
    bool skipEmpty_;
    int32_t startIndex_ = -1;
    int32_t endIndex_ = -1;
};
