#pragma once

#include <string>

// Readable names of Linux error numbers for the log ("EACCES_Permission_denied (0xD)").
namespace LinuxErrorCodes {

// The member name of error, or its decimal number when the table has none (41, 58, > 131).
std::string GetErrorDescription(int error);

// "NAME (0xHEX)" of error; pass the errno saved right after the failed call.
std::string Describe(int error);

// Describe(errno) of the last failed call of this thread (errno is thread-local, but any call in
// between may change it: prefer Describe with a saved number).
std::string GetLastErrorDescription();

} // namespace LinuxErrorCodes
