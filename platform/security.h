#pragma once
// Tokens, SIDs, security descriptors and the access check, for the administrator test. Shaped
// as the Win32 calls are: the caller owns the descriptor and ACL blocks and the calls write
// Windows' absolute descriptor and ACL layouts into them; SIDs come from the system and go
// back to it with FreeSid; tokens are handles closed with the kernel's CloseHandle.
#include <cstdint>

#include "platform/types.h"

namespace platform {

using Sid = void*;  // a SID block of the system's (PSID)

constexpr std::uint32_t kTokenDuplicate = 0x0002;
constexpr std::uint32_t kTokenImpersonate = 0x0004;
constexpr std::uint32_t kTokenQuery = 0x0008;

constexpr std::uint32_t kSecurityImpersonation = 2;  // SECURITY_IMPERSONATION_LEVEL

constexpr std::uint32_t kSecurityDescriptorRevision = 1;
constexpr std::uint32_t kAclRevision = 2;
// The absolute descriptor: revision, a padding byte and the control word, aligned to a
// pointer, then four pointers (owner, group, SACL, DACL): 20 bytes at 32 bits, 40 at 64.
constexpr std::uint32_t kSecurityDescriptorMinLength = 5 * sizeof(void*);
constexpr std::uint32_t kAclHeaderSize = 8;
constexpr std::uint32_t kAccessAllowedAceHeaderSize = 8;  // ACE header and mask; the SID follows
constexpr std::uint32_t kPrivilegeSetSize = 20;  // PRIVILEGE_SET with one entry

constexpr std::uint8_t kSecurityNtAuthority[6] = {0, 0, 0, 0, 0, 5};
constexpr std::uint32_t kSecurityBuiltinDomainRid = 32;
constexpr std::uint32_t kDomainAliasRidAdmins = 544;

struct GenericMapping {
    std::uint32_t genericRead = 0;
    std::uint32_t genericWrite = 0;
    std::uint32_t genericExecute = 0;
    std::uint32_t genericAll = 0;
};

class ISecurity {
public:
    virtual ~ISecurity() = default;

    // False and last error 1008 when the calling thread has no token of its own.
    virtual bool OpenThreadToken(std::uint32_t access, bool openAsSelf, Handle* token) = 0;
    virtual bool OpenProcessToken(std::uint32_t access, Handle* token) = 0;
    // An impersonation token of the given level, with impersonate and query access.
    virtual bool DuplicateToken(Handle token, std::uint32_t impersonationLevel, Handle* duplicate) = 0;

    // subAuthorityCount is 1 to 8.
    virtual bool AllocateAndInitializeSid(const std::uint8_t (&authority)[6],
                                          std::uint8_t subAuthorityCount,
                                          const std::uint32_t* subAuthorities, Sid* sid) = 0;
    virtual void FreeSid(Sid sid) = 0;
    virtual std::uint32_t GetLengthSid(Sid sid) = 0;

    // descriptor: a block of kSecurityDescriptorMinLength bytes; acl: a block of aclSize bytes.
    virtual bool InitializeSecurityDescriptor(void* descriptor, std::uint32_t revision) = 0;
    virtual bool InitializeAcl(void* acl, std::uint32_t aclSize, std::uint32_t revision) = 0;
    virtual bool AddAccessAllowedAce(void* acl, std::uint32_t revision, std::uint32_t accessMask,
                                     Sid sid) = 0;
    virtual bool SetSecurityDescriptorDacl(void* descriptor, bool present, void* acl,
                                           bool defaulted) = 0;
    virtual bool SetSecurityDescriptorGroup(void* descriptor, Sid group, bool defaulted) = 0;
    virtual bool SetSecurityDescriptorOwner(void* descriptor, Sid owner, bool defaulted) = 0;
    virtual bool IsValidSecurityDescriptor(void* descriptor) = 0;

    // True when the check itself ran; *accessStatus then tells whether desiredAccess was granted.
    virtual bool AccessCheck(void* descriptor, Handle token, std::uint32_t desiredAccess,
                             const GenericMapping& mapping, void* privilegeSet,
                             std::uint32_t* privilegeSetLength, std::uint32_t* grantedAccess,
                             bool* accessStatus) = 0;
};

}  // namespace platform
