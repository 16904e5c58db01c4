/*
 * Decides whether the calling user is in the local Administrators group by building a security
 * descriptor that grants access to that group only and asking the system's access check whether
 * the user's token would get read access through it. IsUserAdministrator opens the token,
 * duplicates it as an impersonation token, allocates the group's SID, has
 * BuildAdministratorsDescriptor build the descriptor, then runs AccessCheck. A CheckObjects
 * instance holds every handle, SID and buffer, so each early return releases them. CheckUserRights
 * runs the check only for the kBvOsWin2000 and kBvOsWinXp classes.
 */
#include "app/user_rights.h"

#include <new>

#include "app/os_class.h"
#include "app/status.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace {

// Duplicate access is needed to make the impersonation token, and query access for the access
// check.
constexpr uint32_t kTokenAccess = platform::kTokenDuplicate | platform::kTokenQuery;
constexpr uint32_t kAccessRead = 1;
constexpr uint32_t kAccessWrite = 2;
// The mapping below sends generic-all to both private rights, and the one ACE grants both.
constexpr uint32_t kAccessAll = kAccessRead | kAccessWrite;
// The two relative IDs in order, built-in domain then the Administrators alias; the count 2 passed
// to AllocateAndInitializeSid matches this array.
constexpr uint32_t kAdministratorsRids[] = {platform::kSecurityBuiltinDomainRid,
                                            platform::kDomainAliasRidAdmins};

// What the check holds; released on every path out of it.
struct CheckObjects {
    // Each member is released only if it was obtained, so a check that stopped at any step leaves
    // nothing open.
    ~CheckObjects() {
        platform::IKernel& kernel = platform::Kernel();
        if (impersonationToken != platform::kNullHandle) kernel.CloseHandle(impersonationToken);
        if (token != platform::kNullHandle) kernel.CloseHandle(token);
        if (administrators != nullptr) platform::Security().FreeSid(administrators);
        delete[] acl;
        delete[] descriptor;
    }
    platform::Handle token = platform::kNullHandle;
    platform::Handle impersonationToken = platform::kNullHandle;
    platform::Sid administrators = nullptr;
    uint8_t* descriptor = nullptr;
    uint8_t* acl = nullptr;
};

// The thread's own token when it impersonates, else the process's.
bool OpenUserToken(platform::ISecurity& security, platform::Handle* token) {
    if (security.OpenThreadToken(kTokenAccess, true, token)) return true;
    // Only "no token" falls back to the process token; any other failure ends the check with 0.
    if (platform::System().GetLastError() != platform::kErrorNoToken) return false;
    return security.OpenProcessToken(kTokenAccess, token);
}

// A descriptor whose DACL allows the Administrators group everything and no one else anything;
// the same group is owner and group, as the access check demands both.
bool BuildAdministratorsDescriptor(platform::ISecurity& security, CheckObjects& held) {
    // The absolute descriptor holds four pointers: its size follows the width.
    held.descriptor = new (std::nothrow) uint8_t[platform::kSecurityDescriptorMinLength]();
    if (held.descriptor == nullptr) return false;
    // The ACL holds exactly one allowed ACE, so its size is the ACL header, one ACE header and the
    // group SID's length.
    const uint32_t aclSize = platform::kAclHeaderSize + platform::kAccessAllowedAceHeaderSize +
                             security.GetLengthSid(held.administrators);
    held.acl = new (std::nothrow) uint8_t[aclSize]();
    if (held.acl == nullptr) return false;
    // The chain stops at the first failing call; whatever was allocated is still freed by the
    // CheckObjects destructor.
    return security.InitializeSecurityDescriptor(held.descriptor,
                                                 platform::kSecurityDescriptorRevision) &&
           security.InitializeAcl(held.acl, aclSize, platform::kAclRevision) &&
           security.AddAccessAllowedAce(held.acl, platform::kAclRevision, kAccessAll,
                                        held.administrators) &&
           security.SetSecurityDescriptorDacl(held.descriptor, true, held.acl, false) &&
           security.SetSecurityDescriptorGroup(held.descriptor, held.administrators, false) &&
           security.SetSecurityDescriptorOwner(held.descriptor, held.administrators, false) &&
           security.IsValidSecurityDescriptor(held.descriptor);
}

}  // namespace

int32_t IsUserAdministrator() {
    platform::ISecurity& security = platform::Security();
    CheckObjects held;
    if (!OpenUserToken(security, &held.token)) return 0;
    // AccessCheck takes an impersonation token, so the primary or thread token is duplicated at
    // impersonation level first.
    if (!security.DuplicateToken(held.token, platform::kSecurityImpersonation,
                                 &held.impersonationToken))
        return 0;
    if (!security.AllocateAndInitializeSid(platform::kSecurityNtAuthority, 2, kAdministratorsRids,
                                           &held.administrators))
        return 0;
    if (!BuildAdministratorsDescriptor(security, held)) return 0;

    platform::GenericMapping mapping;
    mapping.genericRead = kAccessRead;
    mapping.genericWrite = kAccessWrite;
    mapping.genericExecute = 0;
    mapping.genericAll = kAccessAll;
    // The buffer holds kPrivilegeSetSize bytes as 32-bit words; its length is passed in bytes.
    uint32_t privileges[platform::kPrivilegeSetSize / 4] = {};
    uint32_t privilegesLength = platform::kPrivilegeSetSize;
    uint32_t granted = 0;
    bool accessStatus = false;
    // A failed call gives 0; otherwise accessStatus tells whether the single ACE for
    // Administrators granted read to this token.
    if (!security.AccessCheck(held.descriptor, held.impersonationToken, kAccessRead, mapping,
                              privileges, &privilegesLength, &granted, &accessStatus))
        return 0;
    return accessStatus ? 1 : 0;
}

int32_t CheckUserRights() {
    const int32_t osClass = GetOsClass();
    // Every other class gets ERR_OK without any check.
    if (osClass != kBvOsWin2000 && osClass != kBvOsWinXp) return ERR_OK;
    return IsUserAdministrator() ? ERR_OK : ERR_NOT_ADMIN;
}
