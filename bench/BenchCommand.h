#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scanner/CompareType.h"
#include "scanner/ScanOption.h"
#include "values/ValueDataType.h"

// One line of the benchmark driver's input, parsed:
//   attach PID | first TYPE OPTION [VALUE [VALUE2]] | next OPTION [VALUE [VALUE2]] | reset |
//   list N | quit
// For the pattern types (ByteArray, String, UnicodeString) the rest of the line after OPTION is
// the value text, blanks included.
struct BenchCommand {
    enum class Kind { Attach, First, Next, Reset, List, Quit };

    Kind kind = Kind::Quit;
    int pid = 0;
    ValueDataType type = ValueDataType::Int32;
    ScanOption option = ScanOption::ExactValue;
    RescanOption rescanOption = RescanOption::ExactValue;
    std::string value;
    std::string value2;
    uint64_t count = 0;
};

// Parses line into command; on failure returns false and sets error to a one-line reason.
// scannedType is the type of the scan in progress: a next scan of a pattern type takes the
// rest of the line as its value, like a first scan does.
bool ParseBenchCommand(std::string_view line, ValueDataType scannedType, BenchCommand& command,
                       std::string& error);

std::string_view ValueDataTypeName(ValueDataType type);
