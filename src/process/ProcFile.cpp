/*
 * Reads a file in chunks up to its end, because files under /proc commonly report size 0.
 */
#include "process/ProcFile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

std::optional<std::string> ReadProcFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            // Drops the text read so far, so that no caller parses a truncated file.
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}
