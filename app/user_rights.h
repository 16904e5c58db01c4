#pragma once
// Whether the user may touch the player: on Windows 2000 and later NT versions raw volume
// access needs a member of the local Administrators group.
#include <cstdint>

// Non-zero when the user's token passes an access check against a descriptor that admits the
// built-in Administrators group only; 0 when it does not or the check cannot be made.
int32_t IsUserAdministrator();

// ERR_NOT_ADMIN when the version class asks for administrator rights (2 and 3) and the user
// lacks them; 0 otherwise, without a check on the other classes.
int32_t CheckUserRights();
