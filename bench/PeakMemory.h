#pragma once

// The process's peak resident size so far (VmHWM), in MiB; 0 when it cannot be read.
double PeakResidentMiB();
