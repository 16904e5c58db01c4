// The simulated PC's named mutexes and user rights, driven through the raw seam: Windows'
// descriptor and ACL bytes, and the access check's verdicts on well and badly built ones.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/errors.h"
#include "platform/platform.h"
#include "sim/pc/sim_pc.h"

namespace {

using platform::Handle;

TEST(SimPcMutex, NamesBelongToThePcAndLiveWhileAHandleDoes) {
    sim::ScopedPc scope;
    platform::IKernel& kernel = platform::Kernel();
    platform::ISystemInfo& system = platform::System();

    // The first creation of a name leaves the last error at 0.
    const Handle first = kernel.CreateMutex(false, L"Lock");
    ASSERT_NE(first, platform::kNullHandle);
    EXPECT_EQ(system.GetLastError(), 0u);
    // A second creation of the same name returns a new handle to the same object and sets 183.
    const Handle second = kernel.CreateMutex(true, L"Lock");
    ASSERT_NE(second, platform::kNullHandle);
    EXPECT_NE(second, first);
    EXPECT_EQ(system.GetLastError(), 183u);
    ASSERT_NE(kernel.CreateMutex(false, L"LOCK"), platform::kNullHandle);  // names are case-sensitive
    EXPECT_EQ(system.GetLastError(), 0u);
    // An empty name makes an unnamed mutex.
    const Handle unnamed = kernel.CreateMutex(false, L"");
    ASSERT_NE(kernel.CreateMutex(false, L""), platform::kNullHandle);  // unnamed ones never meet
    EXPECT_EQ(system.GetLastError(), 0u);
    EXPECT_TRUE(kernel.CloseHandle(unnamed));

    {
        sim::ScopedPc other;  // another PC has a namespace of its own
        ASSERT_NE(platform::Kernel().CreateMutex(false, L"Lock"), platform::kNullHandle);
        EXPECT_EQ(platform::System().GetLastError(), 0u);
    }

    // Closing one of the two handles keeps the object; closing both ends it.
    EXPECT_TRUE(kernel.CloseHandle(first));
    // With first closed, second still holds the object, so creating the name again finds it and
    // sets 183.
    const Handle third = kernel.CreateMutex(false, L"Lock");
    EXPECT_EQ(system.GetLastError(), 183u);
    EXPECT_TRUE(kernel.CloseHandle(second));
    EXPECT_TRUE(kernel.CloseHandle(third));
    // Once every handle is closed, the name is free and a creation makes a new object with error
    // 0.
    ASSERT_NE(kernel.CreateMutex(false, L"Lock"), platform::kNullHandle);
    EXPECT_EQ(system.GetLastError(), 0u);

    // Makes only the next creation fail; that call returns null and sets 8.
    scope.Pc().FailNextMutexes(1);
    EXPECT_EQ(kernel.CreateMutex(false, L"Other"), platform::kNullHandle);
    EXPECT_EQ(system.GetLastError(), 8u);
}

// A descriptor built step by step with the raw calls, as Windows' own examples build one.
struct RawDescriptor {
    // rid is the second sub-authority after the built-in domain, Administrators by default.
    // aclExtra adds bytes beyond the exact size that one ACE for this SID needs.
    explicit RawDescriptor(uint32_t rid = platform::kDomainAliasRidAdmins, uint32_t aclExtra = 0)
        : security(platform::Security()) {
        const uint32_t rids[] = {platform::kSecurityBuiltinDomainRid, rid};
        EXPECT_TRUE(security.AllocateAndInitializeSid(platform::kSecurityNtAuthority, 2, rids, &sid));
        // Filled with 0xCC rather than zero, so a field that InitializeSecurityDescriptor did not
        // write, such as the SACL slot, would not read as null.
        descriptor.assign(platform::kSecurityDescriptorMinLength, 0xCC);
        // An ACL header, one access-allowed ACE header and the SID: 8 + 8 + 16 = 32 bytes for the
        // default SID.
        acl.assign(platform::kAclHeaderSize + platform::kAccessAllowedAceHeaderSize +
                       security.GetLengthSid(sid) + aclExtra,
                   0);
    }
    // Frees the SID made by AllocateAndInitializeSid; the PC's live-SID count reaches 0 only after
    // every RawDescriptor is gone.
    ~RawDescriptor() { security.FreeSid(sid); }

    // Runs the calls in the order the API needs and stops at the first that fails, so GetLastError
    // afterwards holds that call's error. Owner and group can be left out to build descriptors
    // that the access check rejects.
    bool Build(bool owner = true, bool group = true) {
        const uint32_t aclSize = static_cast<uint32_t>(acl.size());
        return security.InitializeSecurityDescriptor(descriptor.data(), 1) &&
               security.InitializeAcl(acl.data(), aclSize, 2) &&
               security.AddAccessAllowedAce(acl.data(), 2, 3, sid) &&
               security.SetSecurityDescriptorDacl(descriptor.data(), true, acl.data(), false) &&
               (!group || security.SetSecurityDescriptorGroup(descriptor.data(), sid, false)) &&
               (!owner || security.SetSecurityDescriptorOwner(descriptor.data(), sid, false)) &&
               security.IsValidSecurityDescriptor(descriptor.data());
    }

    platform::ISecurity& security;
    platform::Sid sid = nullptr;
    // After Build, the descriptor holds raw pointers into acl and to sid, so acl must not be
    // resized once Build has run.
    std::vector<uint8_t> descriptor;
    std::vector<uint8_t> acl;
};

// Reads a pointer stored among the descriptor's bytes at offset; memcpy avoids an unaligned or
// type-punned read.
const uint8_t* PointerAt(const std::vector<uint8_t>& bytes, size_t offset) {
    uintptr_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return reinterpret_cast<const uint8_t*>(value);
}

TEST(SimPcSecurity, WritesWindowsDescriptorAclAndSidLayouts) {
    sim::ScopedPc scope;
    RawDescriptor d;
    ASSERT_TRUE(d.Build());

    // S-1-5-32-544: revision 1, two sub-authorities, authority 5 big-endian, RIDs little-endian.
    const std::vector<uint8_t> administrators = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 2, 0, 0};
    ASSERT_EQ(d.security.GetLengthSid(d.sid), 16u);
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(d.sid), static_cast<uint8_t*>(d.sid) + 16),
              administrators);

    // ACL header (revision 2, size 32, one ACE), then ACCESS_ALLOWED_ACE type 0, size 24, mask 3.
    const std::vector<uint8_t> aclHead = {2, 0, 32, 0, 1, 0, 0, 0, 0, 0, 24, 0, 3, 0, 0, 0};
    ASSERT_EQ(d.acl.size(), 32u);
    EXPECT_EQ(std::vector<uint8_t>(d.acl.begin(), d.acl.begin() + 16), aclHead);
    EXPECT_EQ(std::vector<uint8_t>(d.acl.begin() + 16, d.acl.end()), administrators);

    // Absolute descriptor: revision 1, control SE_DACL_PRESENT, then owner, group, SACL, DACL.
    const size_t p = sizeof(void*);
    EXPECT_EQ(d.descriptor[0], 1);
    // Read as a little-endian word, the control word has only SE_DACL_PRESENT set; none of the
    // defaulted bits is set, since every setter was passed false.
    EXPECT_EQ(d.descriptor[2] | d.descriptor[3] << 8, 0x0004);
    EXPECT_EQ(PointerAt(d.descriptor, p), d.sid);
    EXPECT_EQ(PointerAt(d.descriptor, 2 * p), d.sid);
    // The SACL slot was never set, so it reads null: InitializeSecurityDescriptor cleared it over
    // the 0xCC fill.
    EXPECT_EQ(PointerAt(d.descriptor, 3 * p), nullptr);
    EXPECT_EQ(PointerAt(d.descriptor, 4 * p), d.acl.data());
    EXPECT_EQ(d.descriptor.size(), 5 * p);
}

// Runs the access check of an impersonation token of the PC's user.
struct CheckResult {
    // AccessCheck's own return value; status and granted are what the check wrote, and error is
    // the last error read straight after it.
    bool ran = false;
    uint32_t error = 0;
    bool status = false;
    uint32_t granted = 0;
};

// Opens the process token with duplicate and query access, duplicates it at impersonation level,
// and checks with the duplicate, or with the primary token when impersonation is false. Both
// handles are closed before returning. The default length of 20 matches the five-entry privileges
// buffer.
CheckResult Check(void* descriptor, uint32_t desired = 1, uint32_t privilegeLength = 20,
                  bool impersonation = true) {
    platform::ISecurity& security = platform::Security();
    Handle token = platform::kNullHandle, duplicate = platform::kNullHandle;
    EXPECT_TRUE(security.OpenProcessToken(platform::kTokenDuplicate | platform::kTokenQuery, &token));
    EXPECT_TRUE(security.DuplicateToken(token, platform::kSecurityImpersonation, &duplicate));
    platform::GenericMapping mapping{1, 2, 0, 3};
    uint32_t privileges[5] = {};
    CheckResult result;
    // Clears the last error first, so result.error reflects only AccessCheck.
    platform::System().SetLastError(0);
    result.ran = security.AccessCheck(descriptor, impersonation ? duplicate : token, desired, mapping,
                                      privileges, &privilegeLength, &result.granted, &result.status);
    result.error = platform::System().GetLastError();
    EXPECT_TRUE(platform::Kernel().CloseHandle(duplicate));
    EXPECT_TRUE(platform::Kernel().CloseHandle(token));
    return result;
}

TEST(SimPcSecurity, TheAccessCheckAdmitsAdministratorsOnly) {
    sim::ScopedPc scope;
    {
        RawDescriptor d;
        ASSERT_TRUE(d.Build());
        CheckResult admin = Check(d.descriptor.data());
        EXPECT_TRUE(admin.ran);
        EXPECT_TRUE(admin.status);
        EXPECT_EQ(admin.granted, 1u);
        CheckResult generic = Check(d.descriptor.data(), 0x80000000u);  // GENERIC_READ, not mapped
        EXPECT_FALSE(generic.ran);
        EXPECT_EQ(generic.error, 1360u);

        // Checks the same descriptor for a user who is no longer an administrator: the call runs
        // but denies, grants nothing and sets 5.
        scope.Pc().SetAdministrator(false);
        CheckResult user = Check(d.descriptor.data());
        EXPECT_TRUE(user.ran);
        EXPECT_FALSE(user.status);
        EXPECT_EQ(user.granted, 0u);
        EXPECT_EQ(user.error, 5u);
    }
    {
        RawDescriptor users(545);  // a descriptor for Users admits the limited user
        ASSERT_TRUE(users.Build());
        EXPECT_TRUE(Check(users.descriptor.data()).status);
    }
    // Each Check closed its tokens and each RawDescriptor freed its SID, so the PC counts no
    // tokens, SIDs or handles.
    EXPECT_EQ(scope.Pc().Rights().OpenTokenCount(), 0u);
    EXPECT_EQ(scope.Pc().Rights().LiveSidCount(), 0u);
    EXPECT_EQ(scope.Pc().OpenHandleCount(), 0u);
}

TEST(SimPcSecurity, BadlyBuiltDescriptorsAndCallsFailAsOnWindows) {
    sim::ScopedPc scope;
    platform::ISecurity& security = platform::Security();

    RawDescriptor noOwner;
    ASSERT_TRUE(noOwner.Build(false, true));
    // A descriptor without an owner, or without a group, still builds and validates, but the
    // access check refuses it with 1338.
    EXPECT_EQ(Check(noOwner.descriptor.data()).error, 1338u);
    RawDescriptor noGroup;
    ASSERT_TRUE(noGroup.Build(true, false));
    EXPECT_EQ(Check(noGroup.descriptor.data()).error, 1338u);

    RawDescriptor good;
    ASSERT_TRUE(good.Build());
    CheckResult primary = Check(good.descriptor.data(), 1, 20, false);
    EXPECT_FALSE(primary.ran);
    EXPECT_EQ(primary.error, 1309u);  // the check needs an impersonation token
    // With a length of 8 the privilege buffer is too short, so the check does not run and sets
    // 122.
    CheckResult shortBuffer = Check(good.descriptor.data(), 1, 8);
    EXPECT_FALSE(shortBuffer.ran);
    EXPECT_EQ(shortBuffer.error, 122u);

    // An ACL four bytes short of its ACE.
    RawDescriptor small;
    // Build stops at the first call that fails and leaves its error, 1344.
    small.acl.resize(small.acl.size() - 4);
    EXPECT_FALSE(small.Build());
    EXPECT_EQ(platform::System().GetLastError(), 1344u);

    // Only revision 1 is accepted; revision 2 fails with 1305.
    EXPECT_FALSE(security.InitializeSecurityDescriptor(good.descriptor.data(), 2));
    EXPECT_EQ(platform::System().GetLastError(), 1305u);

    // A token opened without duplicate access cannot be duplicated; a thread without a token
    // of its own has none to open.
    Handle token = platform::kNullHandle, duplicate = platform::kNullHandle;
    ASSERT_TRUE(security.OpenProcessToken(platform::kTokenQuery, &token));
    EXPECT_FALSE(security.DuplicateToken(token, platform::kSecurityImpersonation, &duplicate));
    EXPECT_EQ(platform::System().GetLastError(), 5u);
    EXPECT_TRUE(platform::Kernel().CloseHandle(token));
    // A handle closes only once; a second close fails.
    EXPECT_FALSE(platform::Kernel().CloseHandle(token));
    EXPECT_FALSE(security.OpenThreadToken(platform::kTokenQuery, true, &token));
    EXPECT_EQ(platform::System().GetLastError(), 1008u);
}

}  // namespace
