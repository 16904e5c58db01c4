#pragma once
// One copy of the updater at a time: a named mutex that lives as long as the process.
#include <cstdint>

class CBvConfigInfo;

// Creates the lock named by the program file name, SCSI vendor and SCSI product back to back
// (40 characters, padding kept). 0 when this is the first instance, ERR_INSTANCE_EXISTS when
// another holds the lock, ERR_INSTANCE_LOCK when it could not be created. The handle is never
// closed: the lock ends with the process.
int32_t CheckSingleInstance(const CBvConfigInfo& config);
