/*
 * Reads the process's own status text line by line until the VmHWM entry, then turns its kB figure
 * into MiB.
 */
#include "PeakMemory.h"

#include <cstdio>
#include <cstring>

double PeakResidentMiB()
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    double kib = 0;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            std::sscanf(line + 6, "%lf", &kib);
            break;
        }
    }
    std::fclose(f);
    return kib / 1024.0;
}
