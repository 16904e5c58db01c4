/*
 * Implements the security interface by forwarding each call to the Win32 function of the same
 * name. Types are adapted at the boundary: Handle to HANDLE, bool to BOOL, GenericMapping to
 * GENERIC_MAPPING, and authority bytes to SID_IDENTIFIER_AUTHORITY. Descriptors and ACLs are
 * caller-supplied memory passed as void*, so the static_asserts pin the seam's size constants to
 * the system's structures.
 */
#include "platform/win32/security.h"

#include "platform/win32/windows_api.h"

namespace platform {
namespace win32 {

// If any constant drifts from the Windows headers, the build fails here instead of callers sizing
// buffers wrongly.
static_assert(kSecurityDescriptorMinLength == SECURITY_DESCRIPTOR_MIN_LENGTH,
              "the seam's descriptor block is the system's");
static_assert(kPrivilegeSetSize == sizeof(PRIVILEGE_SET), "one privilege entry");
static_assert(kAclHeaderSize == sizeof(ACL), "ACL header");
// The header size leaves out that last DWORD because the SID's bytes overlay it. An ACE's full
// size is this header plus GetLengthSid.
static_assert(kAccessAllowedAceHeaderSize == sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD),
              "the ACE's SidStart is the SID's first DWORD");

namespace {

HANDLE ToWin(Handle h) { return reinterpret_cast<HANDLE>(h); }
Handle FromWin(HANDLE h) { return reinterpret_cast<Handle>(h); }

}  // namespace

// The output is written only on success, so a failed open leaves the caller's token untouched.
// OpenThreadToken fails when the thread is not impersonating.
bool Security::OpenThreadToken(std::uint32_t access, bool openAsSelf, Handle* token) {
    HANDLE opened = nullptr;
    const bool ok = ::OpenThreadToken(::GetCurrentThread(), access, openAsSelf, &opened) != 0;
    if (ok) *token = FromWin(opened);
    return ok;
}

bool Security::OpenProcessToken(std::uint32_t access, Handle* token) {
    HANDLE opened = nullptr;
    const bool ok = ::OpenProcessToken(::GetCurrentProcess(), access, &opened) != 0;
    if (ok) *token = FromWin(opened);
    return ok;
}

bool Security::DuplicateToken(Handle token, std::uint32_t impersonationLevel, Handle* duplicate) {
    HANDLE made = nullptr;
    const bool ok = ::DuplicateToken(ToWin(token),
                                     static_cast<SECURITY_IMPERSONATION_LEVEL>(impersonationLevel),
                                     &made) != 0;
    if (ok) *duplicate = FromWin(made);
    return ok;
}

bool Security::AllocateAndInitializeSid(const std::uint8_t (&authority)[6],
                                        std::uint8_t subAuthorityCount,
                                        const std::uint32_t* subAuthorities, Sid* sid) {
    SID_IDENTIFIER_AUTHORITY identifier;
    for (int i = 0; i < 6; ++i) identifier.Value[i] = authority[i];
    // Windows takes exactly eight sub-authority arguments. Unused slots go in as zero, and at most
    // eight entries are read from the caller's array.
    DWORD sub[8] = {};
    for (std::uint8_t i = 0; i < subAuthorityCount && i < 8; ++i) sub[i] = subAuthorities[i];
    PSID made = nullptr;
    const bool ok = ::AllocateAndInitializeSid(&identifier, subAuthorityCount, sub[0], sub[1], sub[2],
                                               sub[3], sub[4], sub[5], sub[6], sub[7], &made) != 0;
    if (ok) *sid = made;
    return ok;
}

void Security::FreeSid(Sid sid) { ::FreeSid(sid); }

std::uint32_t Security::GetLengthSid(Sid sid) { return ::GetLengthSid(sid); }

bool Security::InitializeSecurityDescriptor(void* descriptor, std::uint32_t revision) {
    return ::InitializeSecurityDescriptor(descriptor, revision) != 0;
}

bool Security::InitializeAcl(void* acl, std::uint32_t aclSize, std::uint32_t revision) {
    return ::InitializeAcl(static_cast<PACL>(acl), aclSize, revision) != 0;
}

bool Security::AddAccessAllowedAce(void* acl, std::uint32_t revision, std::uint32_t accessMask,
                                   Sid sid) {
    return ::AddAccessAllowedAce(static_cast<PACL>(acl), revision, accessMask, sid) != 0;
}

bool Security::SetSecurityDescriptorDacl(void* descriptor, bool present, void* acl, bool defaulted) {
    return ::SetSecurityDescriptorDacl(descriptor, present, static_cast<PACL>(acl), defaulted) != 0;
}

bool Security::SetSecurityDescriptorGroup(void* descriptor, Sid group, bool defaulted) {
    return ::SetSecurityDescriptorGroup(descriptor, group, defaulted) != 0;
}

bool Security::SetSecurityDescriptorOwner(void* descriptor, Sid owner, bool defaulted) {
    return ::SetSecurityDescriptorOwner(descriptor, owner, defaulted) != 0;
}

bool Security::IsValidSecurityDescriptor(void* descriptor) {
    return ::IsValidSecurityDescriptor(descriptor) != 0;
}

bool Security::AccessCheck(void* descriptor, Handle token, std::uint32_t desiredAccess,
                           const GenericMapping& mapping, void* privilegeSet,
                           std::uint32_t* privilegeSetLength, std::uint32_t* grantedAccess,
                           bool* accessStatus) {
    GENERIC_MAPPING generic = {mapping.genericRead, mapping.genericWrite, mapping.genericExecute,
                               mapping.genericAll};
    // The privilege-set length goes in as the buffer's capacity and is written back even on
    // failure, so a buffer that is too small reports the size needed.
    DWORD length = *privilegeSetLength;
    DWORD granted = 0;
    BOOL status = FALSE;
    const bool ok = ::AccessCheck(descriptor, ToWin(token), desiredAccess, &generic,
                                  static_cast<PPRIVILEGE_SET>(privilegeSet), &length, &granted,
                                  &status) != 0;
    *privilegeSetLength = length;
    *grantedAccess = granted;
    *accessStatus = status != 0;
    return ok;
}

}  // namespace win32
}  // namespace platform
