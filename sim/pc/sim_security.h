#pragma once
// The simulated PC's user rights: the tokens of its one user, SIDs, and the security
// descriptor calls, writing and reading Windows' absolute descriptor, ACL and SID layouts in
// the caller's blocks. The access check judges the descriptor as Windows does (owner, group,
// revision, an impersonation token, mapped access) and answers from the user's groups, which
// hold Administrators only when the PC's user is an administrator.
#include <cstdint>
#include <map>
#include <mutex>
#include <set>

#include "platform/security.h"
#include "platform/system_info.h"

namespace sim {

// A call of the security seam that a test makes fail once.
enum class SecurityCall : uint8_t {
    kOpenThreadToken,
    kOpenProcessToken,
    kDuplicateToken,
    kAllocateAndInitializeSid,
    kInitializeSecurityDescriptor,
    kInitializeAcl,
    kAddAccessAllowedAce,
    kSetSecurityDescriptorDacl,
    kSetSecurityDescriptorGroup,
    kSetSecurityDescriptorOwner,
    kIsValidSecurityDescriptor,
    kAccessCheck,
};

class SimSecurity final : public platform::ISecurity {
public:
    // Failing calls set the last error through system.
    explicit SimSecurity(platform::ISystemInfo& system) : m_system(system) {}
    ~SimSecurity() override;
    SimSecurity(const SimSecurity&) = delete;
    SimSecurity& operator=(const SimSecurity&) = delete;

    // ---- set-up
    void SetAdministrator(bool administrator);
    // The program's threads impersonate: each has a token of its own (none by default).
    void SetThreadToken(bool present);
    // The next call of this kind fails with this system error.
    void FailNext(SecurityCall call, uint32_t error);

    // ---- inspection
    size_t OpenTokenCount();
    size_t LiveSidCount();
    uint32_t AccessChecksRun();

    // CloseHandle of the kernel: true when handle was a token (now closed).
    bool CloseToken(platform::Handle handle);

    // ---- platform::ISecurity
    bool OpenThreadToken(std::uint32_t access, bool openAsSelf, platform::Handle* token) override;
    bool OpenProcessToken(std::uint32_t access, platform::Handle* token) override;
    bool DuplicateToken(platform::Handle token, std::uint32_t impersonationLevel,
                        platform::Handle* duplicate) override;
    bool AllocateAndInitializeSid(const std::uint8_t (&authority)[6], std::uint8_t subAuthorityCount,
                                  const std::uint32_t* subAuthorities, platform::Sid* sid) override;
    void FreeSid(platform::Sid sid) override;
    std::uint32_t GetLengthSid(platform::Sid sid) override;
    bool InitializeSecurityDescriptor(void* descriptor, std::uint32_t revision) override;
    bool InitializeAcl(void* acl, std::uint32_t aclSize, std::uint32_t revision) override;
    bool AddAccessAllowedAce(void* acl, std::uint32_t revision, std::uint32_t accessMask,
                             platform::Sid sid) override;
    bool SetSecurityDescriptorDacl(void* descriptor, bool present, void* acl, bool defaulted) override;
    bool SetSecurityDescriptorGroup(void* descriptor, platform::Sid group, bool defaulted) override;
    bool SetSecurityDescriptorOwner(void* descriptor, platform::Sid owner, bool defaulted) override;
    bool IsValidSecurityDescriptor(void* descriptor) override;
    bool AccessCheck(void* descriptor, platform::Handle token, std::uint32_t desiredAccess,
                     const platform::GenericMapping& mapping, void* privilegeSet,
                     std::uint32_t* privilegeSetLength, std::uint32_t* grantedAccess,
                     bool* accessStatus) override;

private:
    struct Token {
        bool impersonation = false;
        uint32_t access = 0;
        bool administrator = false;
    };

    // Called with m_mutex held.
    bool Fail(uint32_t error);
    bool Injected(SecurityCall call);
    platform::Handle AddToken(const Token& token);
    bool SetDescriptorSid(void* descriptor, int field, platform::Sid sid, uint16_t defaultedFlag,
                          bool defaulted);
    bool DescriptorIsValid(const uint8_t* descriptor) const;

    platform::ISystemInfo& m_system;
    std::mutex m_mutex;
    bool m_administrator = true;
    bool m_threadToken = false;
    std::map<SecurityCall, uint32_t> m_failNext;
    std::map<platform::Handle, Token> m_tokens;
    platform::Handle m_nextToken = 0x7000000;  // apart from the kernel's object handles
    std::set<uint8_t*> m_sids;
    uint32_t m_accessChecks = 0;
};

}  // namespace sim
