// The ASPI manager WNASPI32.DLL as a module of the simulated PC, with its two entry points and
// the request blocks they take (laid out at the build's width).
#include <algorithm>
#include <cstring>
#include <cwctype>

#include "platform/aspi.h"
#include "platform/errors.h"
#include "sim/pc/bytes.h"
#include "sim/pc/platform_on_pc.h"
#include "sim/pc/sim_pc_objects.h"

namespace sim {

namespace {

using namespace platform::aspi;

// Manager status bytes this module returns besides those named in platform::aspi.
constexpr uint8_t kSsFailedInit = 0xE4;
constexpr uint8_t kSsInvalidSrb = 0xE0;

// SRB_ExecSCSICmd is byte-packed; its two pointers are pointer-sized.
constexpr bool kWide = sizeof(void*) == 8;
// BufLen and BufPointer keep the same offsets at both widths. Every field after the pointer-sized
// BufPointer moves by 4 on a 64-bit build (SenseLen 20 to 24). The CDB and sense area move by 8
// (48 to 56, 64 to 72) because a second pointer precedes them.
constexpr uint32_t kBufLen = 12;
constexpr uint32_t kBufPointer = 16;
constexpr uint32_t kSenseLen = kWide ? 24 : 20;
constexpr uint32_t kCdbLen = kWide ? 25 : 21;
constexpr uint32_t kHaStat = kWide ? 26 : 22;
constexpr uint32_t kTargStat = kWide ? 27 : 23;
constexpr uint32_t kPostProc = kWide ? 28 : 24;
constexpr uint32_t kCdbByte = kWide ? 56 : 48;
constexpr uint32_t kSenseArea = kWide ? 72 : 64;
constexpr uint32_t kSenseAreaSize = 16;

// The PC the current platform is, or stands on.
SimPc* CurrentPc() {
    // A platform that is neither a SimPc nor a PlatformOnPc gives null, and both entry points then
    // report no adapters.
    platform::IPlatform& current = platform::Current();
    if (SimPc* pc = dynamic_cast<SimPc*>(&current)) return pc;
    if (PlatformOnPc* on = dynamic_cast<PlatformOnPc*>(&current)) return &on->UnderlyingPc();
    return nullptr;
}

uint32_t SupportInfoEntry() {
    SimPc* pc = CurrentPc();
    // With no PC, the answer has an adapter count of 0 and kSsNoAdapters in the status byte.
    return pc != nullptr ? pc->AspiSupportInfo() : uint32_t(kSsNoAdapters) << 8;
}

// The entry points are plain functions handed out as EntryPoint, so they take no PC. They look it
// up through the current platform on each call.
uint32_t SendCommandEntry(void* requestBlock) {
    SimPc* pc = CurrentPc();
    return pc != nullptr ? pc->AspiSendCommand(requestBlock) : kSsNoAdapters;
}

// Fills a 16-byte field with the text padded by blanks. Text longer than 16 characters is cut off.
void PutText(uint8_t* out, const char* text) {
    size_t length = std::strlen(text);
    for (size_t i = 0; i < 16; ++i) out[i] = i < length ? uint8_t(text[i]) : ' ';
}

}  // namespace

platform::Handle SimPc::LoadLibrary(const std::wstring& fileName) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Keeps only what follows the last slash or backslash, upper-cases it and adds ".DLL" when
    // there is no dot. For example, "C:\win\wnaspi32" becomes "WNASPI32.DLL".
    std::wstring base = fileName.substr(fileName.find_last_of(L"\\/") == std::wstring::npos
                                            ? 0
                                            : fileName.find_last_of(L"\\/") + 1);
    for (wchar_t& c : base) c = static_cast<wchar_t>(std::towupper(c));
    if (base.find(L'.') == std::wstring::npos) base += L".DLL";
    // Installed language modules are matched first. After them, only the ASPI library loads, and
    // only when the PC's ASPI state is not kAbsent.
    if (const ModuleStringTables* strings = InstalledLanguageModule(base))
        return AddObject(std::make_shared<ModuleObject>(strings));
    if (base != platform::kAspiLibraryName || m_aspi == AspiState::kAbsent) {
        Fail(platform::kErrorModNotFound);
        return platform::kNullHandle;
    }
    return AddObject(std::make_shared<ModuleObject>());
}

platform::EntryPoint SimPc::GetProcAddress(platform::Handle module, const char* name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::shared_ptr<Object> object = FindObject(module);
    if (!object || object->kind != Object::Kind::kModule) {
        Fail(platform::kErrorInvalidHandle);
        return nullptr;
    }
    // The states kNoSupportInfoEntry and kNoSendCommandEntry each withhold one entry point. Any
    // other name fails with ERROR_PROC_NOT_FOUND.
    if (std::strcmp(name, platform::kAspiSupportInfoEntry) == 0 &&
        m_aspi != AspiState::kNoSupportInfoEntry) {
        return reinterpret_cast<platform::EntryPoint>(&SupportInfoEntry);
    }
    if (std::strcmp(name, platform::kAspiSendCommandEntry) == 0 &&
        m_aspi != AspiState::kNoSendCommandEntry) {
        return reinterpret_cast<platform::EntryPoint>(&SendCommandEntry);
    }
    Fail(platform::kErrorProcNotFound);
    return nullptr;
}

bool SimPc::FreeLibrary(platform::Handle module) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::shared_ptr<Object> object = FindObject(module);
    if (!object || object->kind != Object::Kind::kModule) return Fail(platform::kErrorInvalidHandle);
    m_objects.erase(module);
    return true;
}

uint8_t SimPc::AspiHostAdapterCount() const {
    int count = 0;
    // The count is the highest adapter number plus one, so numbers without a disk in between still
    // count. Disks on adapters 0 and 2 give 3.
    for (const auto& disk : m_disks) count = std::max(count, disk->slot.hostAdapter + 1);
    return uint8_t(count);
}

SimPc::Disk* SimPc::AspiDisk(uint8_t hostAdapter) {
    for (auto& disk : m_disks) {
        if (disk->slot.hostAdapter == hostAdapter) return disk.get();
    }
    return nullptr;
}

// Low byte: host adapter count; second byte: the manager's status.
uint32_t SimPc::AspiSupportInfo() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The status goes in the second byte and the count in the low byte. Two adapters, once ready,
    // give (kSsComp << 8) | 2.
    if (m_aspi == AspiState::kNotReady) return uint32_t(kSsFailedInit) << 8;
    uint8_t count = AspiHostAdapterCount();
    if (count == 0) return uint32_t(kSsNoAdapters) << 8;
    return uint32_t(kSsComp) << 8 | count;
}

uint32_t SimPc::AspiSendCommand(void* requestBlock) {
    std::lock_guard<std::mutex> lock(m_mutex);
    uint8_t* srb = static_cast<uint8_t*>(requestBlock);
    if (srb == nullptr) return kSsInvalidSrb;
    const uint8_t count = AspiHostAdapterCount();
    const uint8_t hostAdapter = srb[2];
    // The status of a rejected block is both stored in srb[1] and returned. An unknown command is
    // checked before the adapter number.
    if (srb[0] != kScHaInquiry && srb[0] != kScGetDiskInfo && srb[0] != kScExecScsiCmd) {
        return srb[1] = kSsInvalidCmd;
    }
    if (hostAdapter >= count) return srb[1] = kSsInvalidHa;
    Disk* disk = AspiDisk(hostAdapter);
    // The target id (srb[8]) and LUN (srb[9]) must both be 0, because each adapter carries at most
    // one device here.
    const bool deviceThere = disk != nullptr && srb[8] == 0 && srb[9] == 0 && IsPresent(*disk);

    if (srb[0] == kScHaInquiry) {
        // An inquiry succeeds even when no disk answers. It writes the adapter count, the
        // adapter's id and two 16-byte text fields.
        srb[8] = count;
        srb[9] = 7;  // the adapter's own SCSI id
        PutText(srb + 10, "ASPI for WIN32");
        PutText(srb + 26, "SIMPC USB");
        return srb[1] = kSsComp;
    }
    if (srb[0] == kScGetDiskInfo) {
        if (!deviceThere) return srb[1] = kSsNoDevice;
        srb[10] = 0;
        // The BIOS drive and geometry come from the disk's slot. Heads and sectors per track are
        // cut to one byte each.
        srb[11] = disk->slot.aspiBiosDrive;
        srb[12] = uint8_t(disk->slot.heads);
        srb[13] = uint8_t(disk->slot.sectorsPerTrack);
        return srb[1] = kSsComp;
    }

    const uint32_t bufLen = Le32(srb + kBufLen);
    const uint8_t cdbLength = srb[kCdbLen];
    // Malformed blocks are rejected before any queuing, so an invalid block is never left pending.
    // A nonzero buffer length needs a non-null buffer pointer.
    if (cdbLength == 0 || cdbLength > 16 || (bufLen != 0 && LePtr(srb + kBufPointer) == 0)) {
        return srb[1] = kSsInvalidSrb;
    }
    const platform::Handle event = LePtr(srb + kPostProc);
    std::shared_ptr<Object> eventObject = FindObject(event);
    // Notification needs both the event-notify flag and a PostProc handle that names an event
    // object. Otherwise the command runs at once.
    const bool notify = (srb[3] & kSrbEventNotify) && eventObject && eventObject->kind == Object::Kind::kEvent;
    // Only the block's address is queued, so the caller's block must stay in place until
    // SettleAspi runs it.
    if (notify && !m_aspiAtOnce) {
        srb[1] = kSsPending;
        m_pendingAspi.push_back(PendingAspi{srb, event});
        return kSsPending;
    }
    ExecuteAspi(srb);
    if (notify) {
        static_cast<EventObject&>(*eventObject).signalled = true;
        m_signal.notify_all();
    }
    // Without m_aspiAtOnce the caller is told kSsPending even though srb[1] already holds the
    // final status, so it has to read srb[1].
    return m_aspiAtOnce ? srb[1] : kSsPending;
}

// Runs the command of an accepted request block on its disk and fills in the answer.
void SimPc::ExecuteAspi(uint8_t* srb) {
    Disk* disk = AspiDisk(srb[2]);
    const uint8_t flags = srb[3];
    const uint32_t bufLen = Le32(srb + kBufLen);
    uint8_t* buffer = reinterpret_cast<uint8_t*>(LePtr(srb + kBufPointer));
    // The adapter and target statuses start as good and are overwritten only on failure.
    srb[kHaStat] = kHaOk;
    srb[kTargStat] = kStatusGood;
    // The device is checked again at run time because a queued request may run after the disk is
    // gone. A missing device reads as a selection time-out.
    if (disk == nullptr || srb[8] != 0 || srb[9] != 0 || !IsPresent(*disk)) {
        srb[1] = kSsErr;
        srb[kHaStat] = kHaSelTimeout;
        return;
    }
    ScsiRequest request;
    request.cdb = srb + kCdbByte;
    request.cdbLength = srb[kCdbLen];
    request.transferLength = bufLen;
    const uint8_t direction = flags & (kSrbDirIn | kSrbDirOut);
    // A zero length, or both direction bits set, means no data moves. With neither bit set and a
    // nonzero length, the else branch treats the transfer as data in.
    if (bufLen == 0 || direction == (kSrbDirIn | kSrbDirOut)) {
        request.direction = DataDirection::None;
    } else if (direction == kSrbDirOut) {
        request.direction = DataDirection::Out;
        request.dataOut = buffer;
    } else {
        request.direction = DataDirection::In;
        request.dataIn = buffer;
    }
    ScsiResult result = disk->target->Execute(request);
    // The simulated clock moves by the command's duration before the command is traced under
    // "aspi".
    m_clock.AdvanceMs(result.durationMs);
    m_trace.Command("aspi", disk->label, request, result);
    switch (result.outcome) {
    case ScsiOutcome::Good: srb[1] = kSsComp; break;
    case ScsiOutcome::CheckCondition: {
        srb[1] = kSsErr;
        srb[kTargStat] = kStatusCheckCondition;
        // Sense is copied up to the smaller of the block's SenseLen and the 16-byte sense area.
        const uint32_t senseLength = std::min<uint32_t>(srb[kSenseLen], kSenseAreaSize);
        std::memcpy(srb + kSenseArea, result.sense, senseLength);
        break;
    }
    case ScsiOutcome::DeviceGone:
        srb[1] = kSsErr;
        srb[kHaStat] = kHaSelTimeout;
        break;
    }
}

// A wait on an event completes the requests that signal it; a zero-time-out poll lets each
// one be seen pending once first, as a caller of a real manager sees it.
void SimPc::SettleAspi(platform::Handle event, bool poll) {
    // Only requests for this event are touched. A poll only marks an unpolled request and leaves
    // it queued. A later poll, or a wait, runs it, signals the event and removes it. erase returns
    // the next iterator, so the loop stays valid.
    for (auto it = m_pendingAspi.begin(); it != m_pendingAspi.end();) {
        if (it->event != event) {
            ++it;
        } else if (poll && !it->polled) {
            it->polled = true;
            ++it;
        } else {
            ExecuteAspi(it->srb);
            std::shared_ptr<Object> object = FindObject(event);
            static_cast<EventObject&>(*object).signalled = true;
            m_signal.notify_all();
            it = m_pendingAspi.erase(it);
        }
    }
}

}  // namespace sim
