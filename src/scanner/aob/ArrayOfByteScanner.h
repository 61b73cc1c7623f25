#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct AttachedTarget;
struct ModuleEntry;

// The byte-pattern service of the attached process: every address where a pattern text such as
// "48 8B ?? ?? 89" occurs, in the whole process, one module or an address range. Hits ascend;
// a match may begin at end itself. The search runs on worker threads and blocks the caller, so
// callers on the UI thread run it as a task.
namespace ArrayOfByteScanner {

// end 0 means the top of the address space. An unparsable text gives no hits; a text of
// wildcards only throws std::invalid_argument with a message for the user.
std::vector<int64_t> Find(std::string_view aob, int64_t start = 0, int64_t end = 0);
std::vector<int64_t> FindRegion(std::string_view aob, int64_t start, int64_t end);
// A module by file name ("$process" the executable); with start or end 0 the search keeps to it.
// A name that is not found searches the whole process.
std::vector<int64_t> FindModule(std::string_view module, std::string_view aob, int64_t start = 0,
                                int64_t end = 0);
std::vector<int64_t> FindModule(const ModuleEntry* module, std::string_view aob, int64_t start = 0,
                                int64_t end = 0);
// The same in a given attached state (a worker keeps using the one it holds).
std::vector<int64_t> FindModule(const AttachedTarget& target, const ModuleEntry* module,
                                std::string_view aob, int64_t start, int64_t end);

}  // namespace ArrayOfByteScanner
