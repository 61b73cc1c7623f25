#include <cerrno>

#include <gtest/gtest.h>

#include "process/LinuxErrorCodes.h"

namespace {

TEST(LinuxErrorCodes, NamesErrorNumbers)
{
    struct Case {
        int number;
        const char* described;
    };
    const Case cases[] = {
        {EACCES, "EACCES_Permission_denied (0xD)"},
        {ENOENT, "ENOENT_No_such_file_or_directory (0x2)"},
        {EPERM, "EPERM_Operation_not_permitted (0x1)"},
        {EIO, "EIO_IO_error (0x5)"},
        {ESRCH, "ESRCH_No_such_process (0x3)"},
        {ENOMSG, "ENOMSG_No_message_of_desired_type (0x2A)"},
        {EBFONT, "EBFONT_Bad_font_file_format (0x3B)"},
        {ENOTRECOVERABLE, "ENOTRECOVERABLE_State_not_recoverable (0x83)"},
        {41, "41 (0x29)"},
        {58, "58 (0x3A)"},
        {132, "132 (0x84)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(LinuxErrorCodes::Describe(c.number), c.described);
    }
    EXPECT_EQ(LinuxErrorCodes::GetErrorDescription(EINVAL), "EINVAL_Invalid_argument");
    errno = EBADF;
    EXPECT_EQ(LinuxErrorCodes::GetLastErrorDescription(), "EBADF_Bad_file_number (0x9)");
}

} // namespace
