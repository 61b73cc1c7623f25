/*
 * Splits one line in place: the current piece is the half-open range from startIndex_ to
 * endIndex_, where endIndex_ sits on a separator or at the line's length. MoveNext does the
 * stepping; the parsing methods step first and then check the piece they landed on. Both indexes
 * start at -1, which marks that no piece is current and makes the first search begin at 0.
 */
#include "process/StringParser.h"

#include <charconv>
#include <limits>

StringParser::StringParser(std::string_view buffer, char separator, bool skipEmpty)
    : buffer_(buffer), separator_(separator), skipEmpty_(skipEmpty)
{
}

bool StringParser::MoveNext()
{
    const auto length = static_cast<int32_t>(buffer_.size());
    while (true) {
        if (endIndex_ >= length) {
            // Past the end the range collapses to an empty one, so extracting after a failed move
            // gives an empty view, not the last piece again.
            startIndex_ = endIndex_;
            return false;
        }
        const auto next = buffer_.find(separator_, static_cast<size_t>(endIndex_ + 1));
        // "a,,b" split at ',' gives the ranges 0-1, 2-2 and 3-4; skipEmpty_ passes over the middle
        // one. Without it, an empty line still yields one empty piece.
        startIndex_ = endIndex_ + 1;
        endIndex_ = next == std::string_view::npos ? length : static_cast<int32_t>(next);
        if (!skipEmpty_ || endIndex_ >= startIndex_ + 1)
            return true;
    }
}

void StringParser::MoveNextOrFail()
{
    if (!MoveNext())
        ThrowForInvalidData();
}

std::string_view StringParser::ExtractCurrent() const
{
    if (startIndex_ < 0)
        throw std::logic_error("StringParser: no current piece");
    return buffer_.substr(static_cast<size_t>(startIndex_), static_cast<size_t>(endIndex_ - startIndex_));
}

std::string_view StringParser::ExtractCurrentToEnd() const
{
    if (startIndex_ < 0)
        throw std::logic_error("StringParser: no current piece");
    return buffer_.substr(static_cast<size_t>(startIndex_));
}

std::string_view StringParser::MoveAndExtractNext()
{
    MoveNextOrFail();
    return ExtractCurrent();
}

std::string_view StringParser::MoveAndExtractNextInOuterParens()
{
    MoveNextOrFail();
    if (startIndex_ >= static_cast<int32_t>(buffer_.size()) || buffer_[static_cast<size_t>(startIndex_)] != '(')
        ThrowForInvalidData();
    const auto close = buffer_.rfind(')');
    if (close == std::string_view::npos || static_cast<int32_t>(close) < startIndex_)
        ThrowForInvalidData();
    const auto open = static_cast<size_t>(startIndex_) + 1;
    // Moves the cursor behind the last ')' of the line, so separators inside the parentheses do
    // not split. For "(a b) c" endIndex_ becomes 5, the blank, and the next move gives "c".
    endIndex_ = static_cast<int32_t>(close) + 1;
    return buffer_.substr(open, close - open);
}

template <class T>
T StringParser::ParseNextInteger()
{
    MoveNextOrFail();
    const auto piece = ExtractCurrent();
    if (piece.empty())
        ThrowForInvalidData();
    bool negative = piece.front() == '-';
    if (negative && (!std::numeric_limits<T>::is_signed || piece.size() == 1))
        ThrowForInvalidData();
    // Checked before converting, so that a long piece with a stray letter is invalid data, while
    // plain digits that do not fit, such as 2147483648 for int32_t, throw std::overflow_error.
    for (size_t i = negative ? 1 : 0; i < piece.size(); ++i)
        if (piece[i] < '0' || piece[i] > '9')
            ThrowForInvalidData();
    T value{};
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (ec == std::errc::result_out_of_range)
        throw std::overflow_error("StringParser: value out of range");
    if (ec != std::errc() || end != piece.data() + piece.size())
        ThrowForInvalidData();
    return value;
}

int32_t StringParser::ParseNextInt32()
{
    return ParseNextInteger<int32_t>();
}

int64_t StringParser::ParseNextInt64()
{
    return ParseNextInteger<int64_t>();
}

uint32_t StringParser::ParseNextUInt32()
{
    return ParseNextInteger<uint32_t>();
}

uint64_t StringParser::ParseNextUInt64()
{
    return ParseNextInteger<uint64_t>();
}

char StringParser::ParseNextChar()
{
    MoveNextOrFail();
    const auto piece = ExtractCurrent();
    if (piece.size() != 1)
        ThrowForInvalidData();
    return piece.front();
}

void StringParser::ThrowForInvalidData()
{
    throw InvalidDataError("StringParser: invalid data");
}
