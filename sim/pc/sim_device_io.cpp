// Opening devices by name and moving data through their handles.
#include <algorithm>
#include <cwctype>

#include "platform/errors.h"
#include "platform/file_access.h"
#include "sim/pc/sim_pc_objects.h"

namespace sim {

namespace {

// Each wide character is upper-cased on its own with towupper, so "\\.\physicaldrive0" and
// "\\.\PhysicalDrive0" name the same device.
std::wstring Upper(const std::wstring& text) {
    std::wstring upper(text);
    for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
    return upper;
}

// The number behind `prefix` in `name` ("PHYSICALDRIVE12" -> 12), or -1.
int NumberAfter(const std::wstring& name, const std::wstring& prefix) {
    // The name must be longer than the prefix, so the bare prefix gives -1 rather than 0.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
    int number = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        // Any non-digit rejects the whole name ("PHYSICALDRIVE1X" gives -1). The check runs before
        // each multiply, so values up to 99999 pass and a sixth digit fails before int could
        // overflow.
        if (name[i] < L'0' || name[i] > L'9' || number > 9999) return -1;
        number = number * 10 + (name[i] - L'0');
    }
    return number;
}

// Used to tell an open that moves data from one asking for neither read nor write.
constexpr uint32_t kReadWrite = platform::kGenericRead | platform::kGenericWrite;

}  // namespace

platform::Handle SimPc::CreateFile(const std::wstring& name, std::uint32_t access,
                                   std::uint32_t shareMode, std::uint32_t disposition,
                                   std::uint32_t flags) {
    // Every entry point in this file holds m_mutex for its whole call, so device lookups and the
    // object table stay consistent across threads.
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::wstring devicePrefix = L"\\\\.\\";
    if (name.compare(0, devicePrefix.size(), devicePrefix) != 0) {
        Fail(platform::kErrorPathNotFound);
        return platform::kInvalidHandle;
    }
    std::wstring device = Upper(name.substr(devicePrefix.size()));
    // VWIN32 is matched before the disposition check, so it opens with any disposition, but only
    // on a Windows 95 family preset.
    if (device == L"VWIN32") {
        if (!IsWin9x(m_preset)) {
            Fail(platform::kErrorFileNotFound);
            return platform::kInvalidHandle;
        }
        return OpenVwin32();
    }
    if (disposition != platform::kOpenExisting) {
        Fail(platform::kErrorInvalidParameter);
        return platform::kInvalidHandle;
    }
    // Recovery devices are matched before the Windows 95 family check, so they open on every
    // preset.
    int recovery = NumberAfter(device, L"BVMP3RECDEVICE");
    if (recovery >= 0) return OpenRecoveryDevice(recovery, access, shareMode, flags);
    if (IsWin9x(m_preset)) {
        // The Windows 95 family has no volume or disk devices.
        Fail(platform::kErrorFileNotFound);
        return platform::kInvalidHandle;
    }
    // Exactly a letter and a colon, already upper-cased, e.g. "C:"; "C:\" falls through and fails.
    if (device.size() == 2 && device[1] == L':' && device[0] >= L'A' && device[0] <= L'Z') {
        return OpenVolume(device[0], access, shareMode);
    }
    int physical = NumberAfter(device, L"PHYSICALDRIVE");
    // Anything that is neither a volume nor a physical drive fails as file not found.
    if (physical >= 0) return OpenPhysicalDrive(physical, access, shareMode);
    Fail(platform::kErrorFileNotFound);
    return platform::kInvalidHandle;
}

// Windows' share check: every open must allow what the others do, and the others what it does.
bool SimPc::SharingAllows(const Disk& disk, bool physical, int letter, std::uint32_t access,
                          std::uint32_t shareMode) {
    // A volume open and a physical-drive open on the same disk never restrict each other; only
    // opens of the same kind and target are compared. Example: another handle opened for read
    // sharing read only; a new read open sharing read and write passes, while a new write open
    // fails at the second check because the other handle does not share write.
    for (const auto& entry : m_objects) {
        if (entry.second->kind != Object::Kind::kDevice) continue;
        const auto& other = static_cast<const DeviceObject&>(*entry.second);
        bool same = physical ? other.type == DeviceObject::Type::kPhysical && other.disk == &disk
                             : other.type == DeviceObject::Type::kVolume && other.letter == letter;
        if (!same) continue;
        if ((access & platform::kGenericRead) && !(other.shareMode & platform::kFileShareRead)) return false;
        if ((access & platform::kGenericWrite) && !(other.shareMode & platform::kFileShareWrite)) return false;
        if ((other.access & platform::kGenericRead) && !(shareMode & platform::kFileShareRead)) return false;
        if ((other.access & platform::kGenericWrite) && !(shareMode & platform::kFileShareWrite)) return false;
    }
    return true;
}

platform::Handle SimPc::OpenVolume(int letter, std::uint32_t access, std::uint32_t shareMode) {
    Disk* disk = DiskByLetter(letter);
    // A letter in m_letterDrives opens even when no present disk carries it. It then binds to no
    // disk and skips the lock and sharing checks.
    bool letterOnly = m_letterDrives.count(letter) != 0;
    if (!letterOnly && (disk == nullptr || !IsPresent(*disk))) {
        Fail(platform::kErrorFileNotFound);
        return platform::kInvalidHandle;
    }
    // Non-administrators may still open with neither read nor write access, e.g. 0 for queries, on
    // letter-only drives too.
    if (!m_administrator && (access & kReadWrite)) {
        Fail(platform::kErrorAccessDenied);
        return platform::kInvalidHandle;
    }
    if (disk != nullptr && !letterOnly) {
        // A volume locked by any handle refuses every new open before sharing is even checked.
        if (disk->volumeLockOwner != platform::kNullHandle) {
            Fail(platform::kErrorAccessDenied);
            return platform::kInvalidHandle;
        }
        if (!SharingAllows(*disk, false, letter, access, shareMode)) {
            Fail(platform::kErrorSharingViolation);
            return platform::kInvalidHandle;
        }
    }
    auto device = std::make_shared<DeviceObject>(DeviceObject::Type::kVolume);
    // A letter-only handle keeps a null disk, which CheckDeviceAlive treats as always alive.
    device->disk = letterOnly ? nullptr : disk;
    device->letter = letter;
    device->access = access;
    device->shareMode = shareMode;
    if (device->disk != nullptr) {
        // Remembering the bus generation lets CheckDeviceAlive reject this handle once the disk
        // has left and come back.
        device->generation = disk->target->BusGeneration();
        FindPartition(*device);
    }
    device->handle = AddObject(device);
    return device->handle;
}

platform::Handle SimPc::OpenPhysicalDrive(int number, std::uint32_t access,
                                          std::uint32_t shareMode) {
    Disk* disk = nullptr;
    // The loop does not stop at a match, so when several present disks carry the same number the
    // last one in m_disks is opened.
    for (auto& candidate : m_disks) {
        if (candidate->slot.physicalDrive == number && IsPresent(*candidate)) disk = candidate.get();
    }
    if (disk == nullptr) {
        Fail(platform::kErrorFileNotFound);
        return platform::kInvalidHandle;
    }
    if (!m_administrator && (access & kReadWrite)) {
        Fail(platform::kErrorAccessDenied);
        return platform::kInvalidHandle;
    }
    if (!SharingAllows(*disk, true, 0, access, shareMode)) {
        Fail(platform::kErrorSharingViolation);
        return platform::kInvalidHandle;
    }
    auto device = std::make_shared<DeviceObject>(DeviceObject::Type::kPhysical);
    device->disk = disk;
    device->access = access;
    device->shareMode = shareMode;
    device->generation = disk->target->BusGeneration();
    uint64_t sectors = 0;
    uint32_t sectorSize = 0;
    // When the capacity cannot be read, the open still succeeds with sizeKnown false and the size
    // fields left as constructed.
    if (ReadCapacity(*disk, &sectors, &sectorSize)) {
        device->partitionSectors = sectors;
        device->sectorSize = sectorSize;
        device->sizeKnown = true;
    }
    device->handle = AddObject(device);
    return device->handle;
}

platform::Handle SimPc::OpenVwin32() {
    // No disk, access or sharing checks apply to VWIN32.
    auto device = std::make_shared<DeviceObject>(DeviceObject::Type::kVwin32);
    device->handle = AddObject(device);
    return device->handle;
}

platform::Handle SimPc::OpenRecoveryDevice(int number, std::uint32_t access,
                                           std::uint32_t shareMode, std::uint32_t flags) {
    Disk* disk = nullptr;
    for (auto& candidate : m_disks) {
        // A disk qualifies only while it has a player that currently presents itself as a recovery
        // device with this number.
        if (candidate->player && candidate->slot.recoveryDevice == number &&
            candidate->player->Presence() == BusPresence::Recovery) {
            disk = candidate.get();
        }
    }
    if (disk == nullptr) {
        Fail(platform::kErrorFileNotFound);
        return platform::kInvalidHandle;
    }
    // Any existing recovery handle on the disk blocks a second open, whatever either handle's
    // access or share mode.
    for (const auto& entry : m_objects) {
        if (entry.second->kind != Object::Kind::kDevice) continue;
        const auto& other = static_cast<const DeviceObject&>(*entry.second);
        if (other.type == DeviceObject::Type::kRecovery && other.disk == disk) {
            // The driver takes one writer at a time.
            Fail(platform::kErrorSharingViolation);
            return platform::kInvalidHandle;
        }
    }
    auto device = std::make_shared<DeviceObject>(DeviceObject::Type::kRecovery);
    device->disk = disk;
    device->access = access;
    device->shareMode = shareMode;
    device->flags = flags;
    device->generation = disk->player->BusGeneration();
    device->handle = AddObject(device);
    return device->handle;
}

// A handle opened on an earlier appearance of the disk, or on a disk that left, is dead.
bool SimPc::CheckDeviceAlive(const DeviceObject& device) {
    // VWIN32 and letter-only volume handles have no disk, so they never go dead.
    if (device.disk == nullptr) return true;
    BusPresence wanted = device.type == DeviceObject::Type::kRecovery ? BusPresence::Recovery
                                                                      : BusPresence::Disk;
    // Example: a handle recorded one generation; the disk leaves and returns with a different
    // generation, and every call through the old handle fails with device not connected.
    if (device.disk->target->Presence() != wanted ||
        device.disk->target->BusGeneration() != device.generation) {
        return Fail(platform::kErrorDeviceNotConnected);
    }
    return true;
}

bool SimPc::SetFilePointer(platform::Handle file, std::int64_t distance,
                           std::uint32_t moveMethod, std::uint64_t* newPosition) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::shared_ptr<DeviceObject> device = FindDevice(file);
    if (!device) return Fail(platform::kErrorInvalidHandle);
    // Only volume and physical handles keep a position; VWIN32 and recovery handles reject
    // seeking.
    if (device->type != DeviceObject::Type::kVolume && device->type != DeviceObject::Type::kPhysical) {
        return Fail(platform::kErrorInvalidFunction);
    }
    int64_t base = 0;
    switch (moveMethod) {
    case platform::kFileBegin: base = 0; break;
    case platform::kFileCurrent: base = static_cast<int64_t>(device->position); break;
    case platform::kFileEnd:
        // The end is the size in bytes: 1000 sectors of 512 bytes put it at 512000.
        base = static_cast<int64_t>(device->partitionSectors * device->sectorSize);
        break;
    default: return Fail(platform::kErrorInvalidParameter);
    }
    // Seeking past the end is allowed; only a negative result fails, and it leaves the position as
    // it was. From position 100, a distance of -200 from the current position fails.
    if (base + distance < 0) return Fail(platform::kErrorNegativeSeek);
    device->position = static_cast<uint64_t>(base + distance);
    if (newPosition != nullptr) *newPosition = device->position;
    return true;
}

bool SimPc::ReadFile(platform::Handle file, void* buffer, std::uint32_t size,
                     std::uint32_t* bytesRead) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Zeroed first so the count is 0 on every failure path.
    if (bytesRead != nullptr) *bytesRead = 0;
    std::shared_ptr<DeviceObject> device = FindDevice(file);
    if (!device) return Fail(platform::kErrorInvalidHandle);
    // Handles opened only for queries (access 0) cannot read.
    if (!(device->access & platform::kGenericRead)) return Fail(platform::kErrorAccessDenied);
    // One routine serves both directions; which buffer pointer is null selects read or write.
    return SectorIo(*device, static_cast<uint8_t*>(buffer), nullptr, size, bytesRead);
}

bool SimPc::WriteFile(platform::Handle file, const void* buffer, std::uint32_t size,
                      std::uint32_t* bytesWritten) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (bytesWritten != nullptr) *bytesWritten = 0;
    std::shared_ptr<DeviceObject> device = FindDevice(file);
    if (!device) return Fail(platform::kErrorInvalidHandle);
    if (!(device->access & platform::kGenericWrite)) return Fail(platform::kErrorAccessDenied);
    return SectorIo(*device, nullptr, static_cast<const uint8_t*>(buffer), size, bytesWritten);
}

bool SimPc::WriteFileEx(platform::Handle file, const void* buffer, std::uint32_t size,
                        platform::Overlapped* overlapped, platform::CompletionRoutine routine) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::shared_ptr<DeviceObject> device = FindDevice(file);
    if (!device) return Fail(platform::kErrorInvalidHandle);
    // Asynchronous writes are supported only on the recovery device.
    if (device->type != DeviceObject::Type::kRecovery) return Fail(platform::kErrorInvalidFunction);
    // The handle must have been opened with the overlapped flag, and both the OVERLAPPED and the
    // completion routine are required.
    if (!(device->flags & platform::kFileFlagOverlapped) || overlapped == nullptr ||
        routine == nullptr) {
        return Fail(platform::kErrorInvalidParameter);
    }
    if (!(device->access & platform::kGenericWrite)) return Fail(platform::kErrorAccessDenied);
    // A dead handle returns false with the error CheckDeviceAlive set.
    if (!CheckDeviceAlive(*device)) return false;
    Player& player = *device->disk->player;
    RecoveryWriteResult result = player.RecoveryWrite(static_cast<const uint8_t*>(buffer), size);
    // Every attempt is traced, including one where the device vanished.
    m_trace.RecoveryWrite(device->disk->label, size, result);
    if (result.deviceGone) return Fail(platform::kErrorDeviceNotConnected);
    Apc apc;
    // The completion is tagged with the calling thread; CancelIo only cancels completions queued
    // by the thread that calls it.
    apc.thread = std::this_thread::get_id();
    apc.device = file;
    apc.routine = routine;
    apc.overlapped = overlapped;
    // A driver completes a short transfer as a success that moved fewer bytes; only a write
    // that moved nothing fails.
    apc.error = result.deviceCode != 0 && result.acceptedBytes == 0 ? platform::kErrorIoDevice
                                                                    : platform::kErrorSuccess;
    // A failed write reported zero accepted bytes, so its completion reports no bytes.
    apc.bytes = result.acceptedBytes;
    // Now is due at once, Late after delayMs on the simulated clock, and Never stays pending until
    // CancelIo makes it due.
    switch (result.completion) {
    case RecoveryCompletion::Now: apc.readyAtMs = m_clock.NowMs(); break;
    case RecoveryCompletion::Late: apc.readyAtMs = m_clock.NowMs() + result.delayMs; break;
    case RecoveryCompletion::Never: apc.readyAtMs = Apc::kNever; break;
    }
    m_apcs.push_back(apc);
    // Success here means only that the write was queued; its outcome arrives through the
    // completion.
    return true;
}

bool SimPc::CancelIo(platform::Handle file) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::shared_ptr<DeviceObject> device = FindDevice(file);
    if (!device) return Fail(platform::kErrorInvalidHandle);
    bool cancelled = false;
    // Only completions not yet due are touched: they become due now with operation aborted and
    // zero bytes. Ones already due keep their result.
    for (Apc& apc : m_apcs) {
        if (apc.device == file && apc.thread == std::this_thread::get_id() &&
            apc.readyAtMs > m_clock.NowMs()) {
            apc.readyAtMs = m_clock.NowMs();
            apc.error = platform::kErrorOperationAborted;
            apc.bytes = 0;
            cancelled = true;
        }
    }
    // The player is told to cancel only when something was cancelled and the handle still matches
    // the player's current generation. CancelIo succeeds even when nothing was pending.
    if (cancelled && device->type == DeviceObject::Type::kRecovery &&
        device->disk->player->BusGeneration() == device->generation) {
        device->disk->player->RecoveryCancel();
    }
    return true;
}

bool SimPc::DeviceIoControl(platform::Handle handle, std::uint32_t code, const void* in,
                            std::uint32_t inSize, void* out, std::uint32_t outSize,
                            std::uint32_t* bytesReturned) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (bytesReturned != nullptr) *bytesReturned = 0;
    std::shared_ptr<DeviceObject> device = FindDevice(handle);
    if (!device) return Fail(platform::kErrorInvalidHandle);
    // A null pointer with a nonzero size fails before dispatch; a null pointer with size 0 is
    // accepted.
    if ((in == nullptr && inSize != 0) || (out == nullptr && outSize != 0)) {
        return Fail(platform::kErrorInvalidUserBuffer);
    }
    std::uint32_t returned = 0;
    bool ok = false;
    switch (device->type) {
    case DeviceObject::Type::kVwin32:
        ok = Vwin32Control(code, static_cast<const uint8_t*>(in), inSize,
                           static_cast<uint8_t*>(out), outSize, &returned);
        break;
    case DeviceObject::Type::kRecovery:
        // The recovery driver takes plain writes only.
        ok = Fail(platform::kErrorInvalidFunction);
        break;
    case DeviceObject::Type::kVolume:
    case DeviceObject::Type::kPhysical:
        ok = DiskControl(*device, code, static_cast<const uint8_t*>(in), inSize,
                         static_cast<uint8_t*>(out), outSize, &returned);
        break;
    }
    // The count is passed back even when the handler failed.
    if (bytesReturned != nullptr) *bytesReturned = returned;
    return ok;
}

}  // namespace sim
