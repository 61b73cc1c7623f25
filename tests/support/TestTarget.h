#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "../target/PlantedValues.h"

// The test target program, started as a child of the test. Reads its start lines (pid, planted
// addresses), sends commands on its standard input and reads the one-line answers. The destructor
// kills and reaps it. Every failure (no start, "error" answer, end of output, 10 s without an
// answer) throws TestTargetError with what was seen.
class TestTarget
{
public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Starts executable (the test target by default) with args; argv[0] is the executable path.
    explicit TestTarget(const std::string& executable = DefaultPath(), const std::vector<std::string>& args = {});
    ~TestTarget();
    TestTarget(const TestTarget&) = delete;
    TestTarget& operator=(const TestTarget&) = delete;

    static std::string DefaultPath();

    int Pid() const { return pid_; }
    const std::string& Executable() const { return executable_; }
    // Planted address of name ("u8", "i32", "buf", ...); throws Error when the target reported none.
    uint64_t Address(const std::string& name) const;
    size_t Size(const std::string& name) const;
    const std::map<std::string, uint64_t>& Addresses() const { return addresses_; }

    // Sends one command line and returns the raw answer line ("ok ...", "error ...").
    std::string Send(const std::string& line);
    // Sends and returns the text after "ok" ("" for a bare ok); throws Error on "error ...".
    std::string Command(const std::string& line);

    std::string Get(const std::string& name) { return Command("get " + name); }
    void Set(const std::string& name, const std::string& value) { Command("set " + name + " " + value); }
    // New anonymous pages with protection like "rw-"; their address.
    uint64_t Map(size_t size, const std::string& protection);
    void Unmap(uint64_t address, size_t size);
    void Protect(uint64_t address, size_t size, const std::string& protection);
    // The target's own view of its memory (the page must be readable/writable by it).
    std::vector<uint8_t> Peek(uint64_t address, size_t count);
    void Poke(uint64_t address, const std::vector<uint8_t>& bytes);

    // Asks the target to exit and reaps it; its exit status.
    int Exit(int code = 0);
    // SIGKILL and reap (no-op once ended). After it the pid names no process of ours.
    void Kill();
    bool Running() const { return pid_ > 0 && !reaped_; }

    static std::string Hex(uint64_t value);
    static std::string Hex(const std::vector<uint8_t>& bytes);

private:
    std::string ReadLine();

    std::string executable_;
    int pid_ = -1;
    bool reaped_ = false;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string pending_;
    std::map<std::string, uint64_t> addresses_;
    std::map<std::string, size_t> sizes_;
};
