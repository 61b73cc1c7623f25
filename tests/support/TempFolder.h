#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

// A private folder under /tmp (mkdtemp), removed with everything in it when the test ends.
struct TempFolder {
    std::string path;
    TempFolder()
    {
        char pattern[] = "/tmp/tarvok-test-XXXXXX";
        if (!::mkdtemp(pattern))
            throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};
