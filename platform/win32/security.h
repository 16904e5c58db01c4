/*
 * Declares the Win32 implementation of ISecurity: a final class with no state whose methods all
 * override the interface and forward to the system call of the same name.
 */
#pragma once
// The Win32 security calls behind platform::ISecurity.
#include "platform/security.h"

namespace platform {
namespace win32 {

class Security final : public ISecurity {
public:
    // Each method that produces a Handle or Sid returns false on failure and writes its output
    // only on success.
    bool OpenThreadToken(std::uint32_t access, bool openAsSelf, Handle* token) override;
    bool OpenProcessToken(std::uint32_t access, Handle* token) override;
    bool DuplicateToken(Handle token, std::uint32_t impersonationLevel, Handle* duplicate) override;
    bool AllocateAndInitializeSid(const std::uint8_t (&authority)[6], std::uint8_t subAuthorityCount,
                                  const std::uint32_t* subAuthorities, Sid* sid) override;
    // Sids from AllocateAndInitializeSid are released here, not with CloseHandle.
    void FreeSid(Sid sid) override;
    std::uint32_t GetLengthSid(Sid sid) override;
    bool InitializeSecurityDescriptor(void* descriptor, std::uint32_t revision) override;
    bool InitializeAcl(void* acl, std::uint32_t aclSize, std::uint32_t revision) override;
    bool AddAccessAllowedAce(void* acl, std::uint32_t revision, std::uint32_t accessMask,
                             Sid sid) override;
    bool SetSecurityDescriptorDacl(void* descriptor, bool present, void* acl, bool defaulted) override;
    bool SetSecurityDescriptorGroup(void* descriptor, Sid group, bool defaulted) override;
    bool SetSecurityDescriptorOwner(void* descriptor, Sid owner, bool defaulted) override;
    bool IsValidSecurityDescriptor(void* descriptor) override;
    // privilegeSetLength works both ways: it holds the capacity before the call, and the bytes
    // used or needed after it.
    bool AccessCheck(void* descriptor, Handle token, std::uint32_t desiredAccess,
                     const GenericMapping& mapping, void* privilegeSet,
                     std::uint32_t* privilegeSetLength, std::uint32_t* grantedAccess,
                     bool* accessStatus) override;
};

}  // namespace win32
}  // namespace platform
