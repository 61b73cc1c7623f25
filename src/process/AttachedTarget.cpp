/*
 * Matches pid and recorded start time, because a pid alone can be reused.
 */
#include "process/AttachedTarget.h"

#include "process/ProcessIdentity.h"

bool AttachedTarget::IsAlive() const
{
    return ProcessIdentity::IsSameProcess(Process->Pid(), Process->StartTime());
}
