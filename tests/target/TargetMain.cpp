// The program the tests start, attach to and change. It prints its pid and the addresses of its
// planted values, then answers commands on standard input (see TargetCommands.h).
#include "TargetCommands.h"

int main()
{
    return RunTargetLoop();
}
