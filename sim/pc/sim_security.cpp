/*
 * Simulates the Windows security calls a program makes: opening and duplicating tokens, allocating
 * and freeing SIDs, building ACLs and absolute security descriptors in caller memory, and running
 * an access check against them. Every public call takes m_mutex. Each one that can fail first
 * consumes any failure armed by FailNext, then checks its arguments and reports errors through
 * m_system's last error. Tokens live in a map keyed by handle, and allocated SIDs in a set that
 * FreeSid and the destructor release. A working check needs InitializeSecurityDescriptor before
 * the Set calls, InitializeAcl before AddAccessAllowedAce, and an impersonation token from
 * OpenThreadToken or DuplicateToken.
 */
#include "sim/pc/sim_security.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/errors.h"
#include "sim/pc/bytes.h"

namespace sim {

namespace {

// Windows system error codes the failing calls hand to SetLastError through Fail.
constexpr uint32_t kErrorNoImpersonationToken = 1309;
constexpr uint32_t kErrorUnknownRevision = 1305;
constexpr uint32_t kErrorInvalidAcl = 1336;
constexpr uint32_t kErrorInvalidSid = 1337;
constexpr uint32_t kErrorInvalidSecurityDescr = 1338;
constexpr uint32_t kErrorAllottedSpaceExceeded = 1344;
constexpr uint32_t kErrorGenericNotMapped = 1360;

// Bits of the descriptor's 16-bit control word at byte 2; the defaulted bits are only set or
// cleared, and only kDaclPresent is read back by validation and the access check.
constexpr uint16_t kOwnerDefaulted = 0x0001;
constexpr uint16_t kGroupDefaulted = 0x0002;
constexpr uint16_t kDaclPresent = 0x0004;
constexpr uint16_t kDaclDefaulted = 0x0008;

// Generic rights occupy the top four bits of a mask; MapGeneric replaces them with specific
// rights, and AccessCheck refuses a desired mask that still holds any of them.
constexpr uint32_t kGenericBits = 0xF0000000u;
constexpr uint32_t kGenericAll = 0x10000000u;
constexpr uint32_t kGenericExecute = 0x20000000u;
constexpr uint32_t kGenericWrite = 0x40000000u;
constexpr uint32_t kGenericRead = 0x80000000u;

// The only ACE type AddAccessAllowedAce writes and the only one AccessCheck counts; validity
// allows 15 sub-authorities though allocation stops at 8.
constexpr uint8_t kAccessAllowedAceType = 0;
constexpr uint8_t kSidRevision = 1;
constexpr uint8_t kMaxSubAuthorities = 15;

// The absolute descriptor's pointer fields: owner, group, SACL, DACL.
constexpr int kOwnerField = 0;
constexpr int kGroupField = 1;
constexpr int kDaclField = 3;

// The first pointer-wide slot holds revision and control, so field n sits at (1 + n) pointer
// widths: with 8-byte pointers owner is at 8, group at 16, DACL at 32.
size_t FieldOffset(int field) { return sizeof(void*) * static_cast<size_t>(1 + field); }

// A null result means the field is unset, since InitializeSecurityDescriptor zeroes every slot.
uint8_t* DescriptorPointer(const uint8_t* descriptor, int field) {
    return reinterpret_cast<uint8_t*>(LePtr(descriptor + FieldOffset(field)));
}

// Only the address is stored, so the SID or ACL must outlive the descriptor; memcpy avoids
// assuming the slot is aligned.
void SetDescriptorPointer(uint8_t* descriptor, int field, const void* pointer) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(pointer);
    std::memcpy(descriptor + FieldOffset(field), &value, sizeof value);
}

// Eight header bytes (revision, count at byte 1, six authority bytes) plus four per sub-authority:
// a count of 2 gives 16.
uint32_t SidLength(const uint8_t* sid) { return 8u + 4u * sid[1]; }

// Checks only the revision and count bytes; nothing bounds the memory that the length then
// implies.
bool SidIsValid(const uint8_t* sid) {
    return sid != nullptr && sid[0] == kSidRevision && sid[1] <= kMaxSubAuthorities;
}

// Sets only the last of the six authority bytes, matching a caller of AllocateAndInitializeSid who
// passes five zero bytes before the authority; sub-authorities are little-endian.
std::vector<uint8_t> MakeSid(uint8_t authority, std::vector<uint32_t> subAuthorities) {
    std::vector<uint8_t> sid(8 + 4 * subAuthorities.size());
    sid[0] = kSidRevision;
    sid[1] = static_cast<uint8_t>(subAuthorities.size());
    sid[7] = authority;
    for (size_t i = 0; i < subAuthorities.size(); ++i) PutLe32(&sid[8 + 4 * i], subAuthorities[i]);
    return sid;
}

// The groups of the PC's user: Everyone, Users, and Administrators for an administrator.
std::vector<std::vector<uint8_t>> UserGroups(bool administrator) {
    std::vector<std::vector<uint8_t>> groups = {MakeSid(1, {0}), MakeSid(5, {32, 545})};
    if (administrator) groups.push_back(MakeSid(5, {32, 544}));
    return groups;
}

// Byte-for-byte comparison, so SIDs that differ only in length or in any sub-authority never
// match.
bool SameSid(const uint8_t* sid, const std::vector<uint8_t>& other) {
    return SidLength(sid) == other.size() && std::memcmp(sid, other.data(), other.size()) == 0;
}

// The ACL's size as its header says, when its revision is known and its ACEs fit in it.
bool AclIsValid(const uint8_t* acl) {
    if (acl[0] < platform::kAclRevision || acl[0] > 4) return false;
    const uint16_t size = Le16(acl + 2);
    size_t offset = platform::kAclHeaderSize;
    for (uint16_t i = 0; i < Le16(acl + 4); ++i) {
        if (offset + 4 > size) return false;
        const uint16_t aceSize = Le16(acl + offset + 2);
        if (aceSize < 4 || offset + aceSize > size) return false;
        offset += aceSize;
    }
    return size >= platform::kAclHeaderSize;
}

// Where the next ACE goes: after the ones the ACL holds.
size_t AclUsed(const uint8_t* acl) {
    size_t offset = platform::kAclHeaderSize;
    for (uint16_t i = 0; i < Le16(acl + 4); ++i) offset += Le16(acl + offset + 2);
    return offset;
}

// Example: mask 0x80000001 with genericRead 0x6 becomes 0x80000007, then the top bits are cleared
// to give 0x7.
uint32_t MapGeneric(uint32_t mask, const platform::GenericMapping& mapping) {
    if (mask & kGenericRead) mask |= mapping.genericRead;
    if (mask & kGenericWrite) mask |= mapping.genericWrite;
    if (mask & kGenericExecute) mask |= mapping.genericExecute;
    if (mask & kGenericAll) mask |= mapping.genericAll;
    return mask & ~kGenericBits;
}

}  // namespace

// Frees every SID the program allocated and never passed to FreeSid; tokens are plain map entries
// and need no release.
SimSecurity::~SimSecurity() {
    for (uint8_t* sid : m_sids) delete[] sid;
}

// ---------------------------------------------------------------- set-up and inspection

void SimSecurity::SetAdministrator(bool administrator) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_administrator = administrator;
}

void SimSecurity::SetThreadToken(bool present) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_threadToken = present;
}

// Arms a one-shot failure for the next call of that kind; arming it again before then replaces the
// error.
void SimSecurity::FailNext(SecurityCall call, uint32_t error) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failNext[call] = error;
}

size_t SimSecurity::OpenTokenCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tokens.size();
}

size_t SimSecurity::LiveSidCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sids.size();
}

uint32_t SimSecurity::AccessChecksRun() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_accessChecks;
}

// Returns false for an unknown or already closed handle without setting the last error.
bool SimSecurity::CloseToken(platform::Handle handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tokens.erase(handle) != 0;
}

// ---------------------------------------------------------------- helpers

bool SimSecurity::Fail(uint32_t error) {
    // Returns false so callers can write return Fail(...); it takes no lock, and every caller
    // already holds m_mutex.
    m_system.SetLastError(error);
    return false;
}

// Runs first in each call, before argument checks, and erases its entry so only one call fails.
bool SimSecurity::Injected(SecurityCall call) {
    auto found = m_failNext.find(call);
    if (found == m_failNext.end()) return false;
    Fail(found->second);
    m_failNext.erase(found);
    return true;
}

// Handles step by 4 from a counter that only grows, so a closed handle's number is never handed
// out again.
platform::Handle SimSecurity::AddToken(const Token& token) {
    m_nextToken += 4;
    m_tokens[m_nextToken] = token;
    return m_nextToken;
}

// ---------------------------------------------------------------- tokens

bool SimSecurity::OpenThreadToken(std::uint32_t access, bool, platform::Handle* token) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Injected(SecurityCall::kOpenThreadToken)) return false;
    // Without SetThreadToken(true) the call fails; the new token is an impersonation token that
    // records the requested access and the administrator flag as it stands now, so a later
    // SetAdministrator leaves it unchanged.
    if (!m_threadToken) return Fail(platform::kErrorNoToken);
    *token = AddToken(Token{true, access, m_administrator});
    return true;
}

// A process token is primary: AccessCheck rejects it until DuplicateToken gives an impersonation
// copy.
bool SimSecurity::OpenProcessToken(std::uint32_t access, platform::Handle* token) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Injected(SecurityCall::kOpenProcessToken)) return false;
    *token = AddToken(Token{false, access, m_administrator});
    return true;
}

bool SimSecurity::DuplicateToken(platform::Handle token, std::uint32_t impersonationLevel,
                                 platform::Handle* duplicate) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Injected(SecurityCall::kDuplicateToken)) return false;
    auto found = m_tokens.find(token);
    if (found == m_tokens.end()) return Fail(platform::kErrorInvalidHandle);
    // The source needs duplicate access; levels 0 to 3 pass, and the copy always gets impersonate
    // and query rights, whatever the source had, plus its administrator flag.
    if (!(found->second.access & platform::kTokenDuplicate)) return Fail(platform::kErrorAccessDenied);
    if (impersonationLevel > 3) return Fail(platform::kErrorInvalidParameter);
    const bool administrator = found->second.administrator;
    *duplicate = AddToken(
        Token{true, platform::kTokenImpersonate | platform::kTokenQuery, administrator});
    return true;
}

// ---------------------------------------------------------------- SIDs

bool SimSecurity::AllocateAndInitializeSid(const std::uint8_t (&authority)[6],
                                           std::uint8_t subAuthorityCount,
                                           const std::uint32_t* subAuthorities, platform::Sid* sid) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Injected(SecurityCall::kAllocateAndInitializeSid)) return false;
    // Accepts 1 to 8 sub-authorities; a count of 2 makes a 16-byte block.
    if (subAuthorityCount == 0 || subAuthorityCount > 8) return Fail(platform::kErrorInvalidParameter);
    const uint32_t length = 8u + 4u * subAuthorityCount;
    // nothrow turns an allocation failure into an error code instead of an exception.
    uint8_t* block = new (std::nothrow) uint8_t[length];
    if (block == nullptr) return Fail(platform::kErrorNotEnoughMemory);
    block[0] = kSidRevision;
    block[1] = subAuthorityCount;
    // The six authority bytes are copied exactly as given.
    std::memcpy(block + 2, authority, 6);
    for (uint8_t i = 0; i < subAuthorityCount; ++i) PutLe32(block + 8 + 4 * i, subAuthorities[i]);
    // Recorded so FreeSid can tell its own blocks from others and the destructor can free
    // leftovers.
    m_sids.insert(block);
    *sid = block;
    return true;
}

void SimSecurity::FreeSid(platform::Sid sid) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A pointer not in the set, including one already freed, ends the process instead of being
    // ignored.
    auto found = m_sids.find(static_cast<uint8_t*>(sid));
    if (found == m_sids.end()) {
        // Windows frees whatever it is given: a stray pointer corrupts its heap.
        std::fprintf(stderr, "sim: FreeSid of a SID the system did not allocate\n");
        std::abort();
    }
    delete[] *found;
    m_sids.erase(found);
}

std::uint32_t SimSecurity::GetLengthSid(platform::Sid sid) {
    // Takes no lock and reads byte 1 of whatever pointer it gets.
    return SidLength(static_cast<const uint8_t*>(sid));
}

// ---------------------------------------------------------------- descriptors

bool SimSecurity::InitializeSecurityDescriptor(void* descriptor, std::uint32_t revision) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Injected(SecurityCall::kInitializeSecurityDescriptor)) return false;
    if (revision != platform::kSecurityDescriptorRevision) return Fail(kErrorUnknownRevision);
    // Writes the whole absolute descriptor: a block too small for this width overflows here.
    std::memset(descriptor, 0, platform::kSecurityDescriptorMinLength);
    // With control and every pointer zeroed, the descriptor has no owner, group or DACL.
    static_cast<uint8_t*>(descriptor)[0] = static_cast<uint8_t>(revision);
    return true;
}

bool SimSecurity::InitializeAcl(void* acl, std::uint32_t aclSize, std::uint32_t revision) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Injected(SecurityCall::kInitializeAcl)) return false;
    // A too-small size is reported before the revision is checked.
    if (aclSize < platform::kAclHeaderSize) return Fail(platform::kErrorInsufficientBuffer);
    if (revision < platform::kAclRevision || revision > 4 || aclSize > 0xFFFF)
        return Fail(platform::kErrorInvalidParameter);
    uint8_t* bytes = static_cast<uint8_t*>(acl);
    std::memset(bytes, 0, platform::kAclHeaderSize);
    bytes[0] = static_cast<uint8_t>(revision);
    // Only the header is written and the ACE count stays zero; the size is rounded down to a
    // multiple of 4, so 42 becomes 40.
    PutLe16(bytes + 2, static_cast<uint16_t>(aclSize & ~3u));
    return true;
}

bool SimSecurity::AddAccessAllowedAce(void* acl, std::uint32_t revision, std::uint32_t accessMask,
                                      platform::Sid sid) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Injected(SecurityCall::kAddAccessAllowedAce)) return false;
    uint8_t* bytes = static_cast<uint8_t*>(acl);
    if (!AclIsValid(bytes) || revision < platform::kAclRevision || revision > 4)
        return Fail(kErrorInvalidAcl);
    const uint8_t* sidBytes = static_cast<const uint8_t*>(sid);
    if (!SidIsValid(sidBytes)) return Fail(kErrorInvalidSid);
    const size_t used = AclUsed(bytes);
    const uint32_t aceSize = platform::kAccessAllowedAceHeaderSize + SidLength(sidBytes);
    // The new ACE must end within the ACL's size; for a two-sub-authority SID it needs the ACE
    // header plus 16 bytes.
    if (used + aceSize > Le16(bytes + 2)) return Fail(kErrorAllottedSpaceExceeded);
    uint8_t* ace = bytes + used;
    ace[0] = kAccessAllowedAceType;
    ace[1] = 0;
    PutLe16(ace + 2, static_cast<uint16_t>(aceSize));
    PutLe32(ace + 4, accessMask);
    std::memcpy(ace + platform::kAccessAllowedAceHeaderSize, sidBytes, SidLength(sidBytes));
    // The count rises only after the ACE is written, so a failure above leaves the ACL unchanged;
    // the revision argument never updates byte 0.
    PutLe16(bytes + 4, static_cast<uint16_t>(Le16(bytes + 4) + 1));
    return true;
}

bool SimSecurity::SetSecurityDescriptorDacl(void* descriptor, bool present, void* acl,
                                            bool defaulted) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Injected(SecurityCall::kSetSecurityDescriptorDacl)) return false;
    uint8_t* bytes = static_cast<uint8_t*>(descriptor);
    if (bytes[0] != platform::kSecurityDescriptorRevision) return Fail(kErrorUnknownRevision);
    // Both DACL bits are cleared first; with present false the old DACL pointer stays but is
    // ignored, because the present bit is gone, and defaulted has no effect.
    uint16_t control = Le16(bytes + 2) & ~(kDaclPresent | kDaclDefaulted);
    if (present) {
        control |= kDaclPresent;
        if (defaulted) control |= kDaclDefaulted;
        SetDescriptorPointer(bytes, kDaclField, acl);
    }
    PutLe16(bytes + 2, control);
    return true;
}

bool SimSecurity::SetDescriptorSid(void* descriptor, int field, platform::Sid sid,
                                   uint16_t defaultedFlag, bool defaulted) {
    // Shared by the owner and group setters, whose lock it relies on; a null SID clears the field.
    uint8_t* bytes = static_cast<uint8_t*>(descriptor);
    if (bytes[0] != platform::kSecurityDescriptorRevision) return Fail(kErrorUnknownRevision);
    SetDescriptorPointer(bytes, field, sid);
    uint16_t control = Le16(bytes + 2) & ~defaultedFlag;
    if (defaulted) control |= defaultedFlag;
    PutLe16(bytes + 2, control);
    return true;
}

bool SimSecurity::SetSecurityDescriptorGroup(void* descriptor, platform::Sid group, bool defaulted) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Injected(SecurityCall::kSetSecurityDescriptorGroup)) return false;
    return SetDescriptorSid(descriptor, kGroupField, group, kGroupDefaulted, defaulted);
}

bool SimSecurity::SetSecurityDescriptorOwner(void* descriptor, platform::Sid owner, bool defaulted) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Injected(SecurityCall::kSetSecurityDescriptorOwner)) return false;
    return SetDescriptorSid(descriptor, kOwnerField, owner, kOwnerDefaulted, defaulted);
}

// Owner and group may be null here; the DACL is checked only when the present bit is set and the
// pointer is not null.
bool SimSecurity::DescriptorIsValid(const uint8_t* descriptor) const {
    if (descriptor[0] != platform::kSecurityDescriptorRevision) return false;
    const uint8_t* owner = DescriptorPointer(descriptor, kOwnerField);
    const uint8_t* group = DescriptorPointer(descriptor, kGroupField);
    const uint8_t* dacl = DescriptorPointer(descriptor, kDaclField);
    if (owner != nullptr && !SidIsValid(owner)) return false;
    if (group != nullptr && !SidIsValid(group)) return false;
    return !(Le16(descriptor + 2) & kDaclPresent) || dacl == nullptr || AclIsValid(dacl);
}

bool SimSecurity::IsValidSecurityDescriptor(void* descriptor) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Injected(SecurityCall::kIsValidSecurityDescriptor)) return false;
    if (!DescriptorIsValid(static_cast<const uint8_t*>(descriptor)))
        return Fail(kErrorInvalidSecurityDescr);
    return true;
}

// ---------------------------------------------------------------- the access check

bool SimSecurity::AccessCheck(void* descriptor, platform::Handle token, std::uint32_t desiredAccess,
                              const platform::GenericMapping& mapping, void* privilegeSet,
                              std::uint32_t* privilegeSetLength, std::uint32_t* grantedAccess,
                              bool* accessStatus) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counted before the injected failure, so failed checks are included.
    ++m_accessChecks;
    if (Injected(SecurityCall::kAccessCheck)) return false;
    auto found = m_tokens.find(token);
    if (found == m_tokens.end()) return Fail(platform::kErrorInvalidHandle);
    // Primary tokens are refused, as is a token opened without query access.
    if (!found->second.impersonation) return Fail(kErrorNoImpersonationToken);
    if (!(found->second.access & platform::kTokenQuery)) return Fail(platform::kErrorAccessDenied);
    // The caller must map generic rights before the check; any remaining generic bit is an error.
    if (desiredAccess & kGenericBits) return Fail(kErrorGenericNotMapped);
    const uint8_t* bytes = static_cast<const uint8_t*>(descriptor);
    // Owner and group, optional for IsValidSecurityDescriptor, are required here.
    if (!DescriptorIsValid(bytes) || DescriptorPointer(bytes, kOwnerField) == nullptr ||
        DescriptorPointer(bytes, kGroupField) == nullptr)
        return Fail(kErrorInvalidSecurityDescr);
    // On a short buffer the needed length is written back so the caller can retry.
    if (*privilegeSetLength < platform::kPrivilegeSetSize) {
        *privilegeSetLength = platform::kPrivilegeSetSize;
        return Fail(platform::kErrorInsufficientBuffer);
    }
    std::memset(privilegeSet, 0, 8);  // no privileges used

    const uint8_t* dacl = DescriptorPointer(bytes, kDaclField);
    // If the present bit is clear or the DACL pointer is null, every bit is allowed.
    uint32_t allowed = 0xFFFFFFFFu;  // no DACL: everyone gets everything
    if ((Le16(bytes + 2) & kDaclPresent) && dacl != nullptr) {
        allowed = 0;
        // Rebuilt from the token's administrator flag on each check; each allowed ACE whose SID
        // equals one of these groups adds its mapped mask, and no ACE removes rights.
        const std::vector<std::vector<uint8_t>> groups = UserGroups(found->second.administrator);
        size_t offset = platform::kAclHeaderSize;
        for (uint16_t i = 0; i < Le16(dacl + 4); ++i) {
            const uint8_t* ace = dacl + offset;
            offset += Le16(ace + 2);
            if (ace[0] != kAccessAllowedAceType) continue;
            const uint8_t* aceSid = ace + platform::kAccessAllowedAceHeaderSize;
            for (const auto& group : groups) {
                if (SameSid(aceSid, group)) allowed |= MapGeneric(Le32(ace + 4), mapping);
            }
        }
    }
    // A zero request is never granted; example: allowed 0x7 grants a request of 0x5, but a request
    // of 0x9 fails because bit 0x8 is missing.
    const bool granted = desiredAccess != 0 && (desiredAccess & ~allowed) == 0;
    *grantedAccess = granted ? desiredAccess : 0;
    *accessStatus = granted;
    // A denial still returns true; the outcome is in accessStatus, and the last error is set as
    // well.
    if (!granted) m_system.SetLastError(platform::kErrorAccessDenied);
    return true;
}

}  // namespace sim
