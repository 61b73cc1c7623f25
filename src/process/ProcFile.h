#pragma once

#include <optional>
#include <string>

// The whole text of a small file such as /proc/<pid>/maps, read through a close-on-exec
// descriptor; std::nullopt when it cannot be opened or read.
std::optional<std::string> ReadProcFile(const std::string& path);
