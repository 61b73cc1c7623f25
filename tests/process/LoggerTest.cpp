#include <regex>

#include <gtest/gtest.h>

#include "process/Logger.h"
#include "process/StringResources.h"

TEST(Logger, LinesCarryTimeAndLevelMarker)
{
    auto& log = Logger::BindableLog();
    const int before = log.Count();
    Logger::Info("info text");
    Logger::Debug("debug text");
    Logger::Performance("perf text");
    Logger::Error("error text");
    const std::string added = log.Text().substr(before);

    const std::regex expected(
        "\\d\\d: \\d\\d:\\d\\d: info text\n"
        "\\d\\d: \\d\\d:\\d\\d: DEBUG => debug text\n"
        "\\d\\d: \\d\\d:\\d\\d: DEBUG => perf text\n"
        "\\d\\d: \\d\\d:\\d\\d: ~~~ ERROR ~~~ => error text\n");
    EXPECT_TRUE(std::regex_match(added, expected)) << added;
}

TEST(StringResources, FormatFillsNumberedPlaceholders)
{
    EXPECT_EQ(StringResources::Format(StringResources::ScannerError_ScanError, "boom"), "Scan error: 'boom'");
    EXPECT_EQ(StringResources::Format(StringResources::InvalidUnsignedInteger4, 1u, 255u),
              "Value must be between 1 (0x1) and 255 (0xFF) inclusive");
}
