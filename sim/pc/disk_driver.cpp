// What Windows' disk driver does for volume and disk requests: READ CAPACITY, READ(10) and
// WRITE(10) to the disk, with the volume's sectors counted from its partition's start.
#include <algorithm>
#include <vector>

#include "platform/errors.h"
#include "sim/fat/partition.h"
#include "sim/pc/sim_pc_objects.h"

namespace sim {

namespace {

// With 512-byte sectors this gives 128 sectors per READ(10) or WRITE(10).
constexpr uint32_t kMaxTransferBytes = 64 * 1024;  // what the USB storage port takes at once

uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

// Maps a failed command to a Windows error. A vanished device gives ERROR_IO_DEVICE if it is still
// on the bus, else ERROR_DEVICE_NOT_CONNECTED. Sense keys map as follows: 2h gives not ready; 3h
// gives a CRC error; 5h gives sector not found when sense byte 12 (ASC) is 21h, else invalid
// function; 7h gives write protect.
uint32_t SystemErrorOf(const ScsiResult& result, bool stillOnBus) {
    if (result.outcome == ScsiOutcome::DeviceGone) {
        return stillOnBus ? platform::kErrorIoDevice : platform::kErrorDeviceNotConnected;
    }
    switch (result.SenseKey()) {
    case 0x2: return platform::kErrorNotReady;
    case 0x3: return platform::kErrorCrc;
    case 0x5:
        return result.sense[12] == 0x21 ? platform::kErrorSectorNotFound
                                        : platform::kErrorInvalidFunction;
    case 0x7: return platform::kErrorWriteProtect;
    default: return platform::kErrorIoDevice;
    }
}

ScsiResult SimPc::DiskCommand(Disk& disk, const uint8_t* cdb, uint32_t cdbLength,
                              DataDirection direction, uint8_t* dataIn, const uint8_t* dataOut,
                              uint32_t length, const char* path) {
    ScsiRequest request;
    request.cdb = cdb;
    request.cdbLength = cdbLength;
    // A zero length forces no data direction, whatever the caller passed.
    request.direction = length == 0 ? DataDirection::None : direction;
    request.dataIn = dataIn;
    request.dataOut = dataOut;
    request.transferLength = length;
    ScsiResult result = disk.target->Execute(request);
    // Each disk command advances the simulated clock by its duration and is traced under the
    // caller's path label.
    m_clock.AdvanceMs(result.durationMs);
    m_trace.Command(path, disk.label, request, result);
    return result;
}

bool SimPc::ReadCapacity(Disk& disk, uint64_t* sectors, uint32_t* sectorSize) {
    // READ CAPACITY(10) is opcode 25h with the rest of the CDB zero. The answer holds the last LBA
    // and the block size, both big-endian.
    const uint8_t cdb[10] = {0x25};
    uint8_t data[8] = {};
    ScsiResult result = DiskCommand(disk, cdb, 10, DataDirection::In, data, nullptr, 8, "disk");
    // A command that reports good but returns fewer than 8 bytes, or a block size of 0, still
    // counts as ERROR_NOT_READY.
    if (result.outcome != ScsiOutcome::Good || result.dataInBytes < 8 || Be32(data + 4) == 0) {
        return Fail(result.outcome == ScsiOutcome::Good ? platform::kErrorNotReady
                                                        : SystemErrorOf(result, IsPresent(disk)));
    }
    *sectors = uint64_t(Be32(data)) + 1;
    *sectorSize = Be32(data + 4);
    return true;
}

bool SimPc::TransferSectors(Disk& disk, uint64_t lba, uint32_t count, uint32_t sectorSize,
                            uint8_t* dataIn, const uint8_t* dataOut) {
    // At least one sector goes per command, even when a sector is larger than 64 KiB.
    const uint32_t perCommand = std::max<uint32_t>(1, kMaxTransferBytes / sectorSize);
    for (uint32_t done = 0; done < count;) {
        uint32_t n = std::min(perCommand, count - done);
        uint64_t at = lba + done;
        // READ(10) and WRITE(10) carry a 32-bit LBA, so a chunk that reaches past sector 2^32
        // fails before it is sent.
        if (at + n > 0x100000000ull) return Fail(platform::kErrorSectorNotFound);
        // The opcode is 28h (read) when dataIn is given, else 2Ah (write). Bytes 2 to 5 hold the
        // LBA big-endian, and bytes 7 and 8 hold the sector count.
        uint8_t cdb[10] = {uint8_t(dataIn != nullptr ? 0x28 : 0x2A), 0,
                           uint8_t(at >> 24), uint8_t(at >> 16), uint8_t(at >> 8), uint8_t(at),
                           0, uint8_t(n >> 8), uint8_t(n), 0};
        size_t offset = size_t(done) * sectorSize;
        ScsiResult result = DiskCommand(
            disk, cdb, 10, dataIn != nullptr ? DataDirection::In : DataDirection::Out,
            dataIn != nullptr ? dataIn + offset : nullptr,
            dataOut != nullptr ? dataOut + offset : nullptr, n * sectorSize, "disk");
        // The loop stops at the first failing chunk, and the chunks before it have already been
        // transferred.
        if (result.outcome != ScsiOutcome::Good) return Fail(SystemErrorOf(result, IsPresent(disk)));
        done += n;
    }
    return true;
}

// Windows reads the partition table when a volume is opened: with a valid MBR the volume is
// the first partition, otherwise (a superfloppy, or no medium yet) the whole disk.
void SimPc::FindPartition(DeviceObject& device) {
    Disk& disk = *device.disk;
    uint64_t sectors = 0;
    uint32_t sectorSize = 0;
    // sizeKnown stays false when READ CAPACITY fails, so the next SectorIo tries again.
    device.sizeKnown = false;
    if (!ReadCapacity(disk, &sectors, &sectorSize)) return;
    device.sizeKnown = true;
    device.sectorSize = sectorSize;
    device.partitionStart = 0;
    device.partitionSectors = sectors;
    std::vector<uint8_t> mbr(sectorSize);
    // When the sector is smaller than 512 bytes or the MBR cannot be read, the whole-disk extent
    // set just above remains.
    if (sectorSize < 512 || !TransferSectors(disk, 0, 1, sectorSize, mbr.data(), nullptr)) return;
    const VolumeExtent volume = FindVolume(mbr.data(), sectors);
    device.partitionStart = volume.start;
    device.partitionSectors = volume.sectors;
}

bool SimPc::SectorIo(DeviceObject& device, uint8_t* dataIn, const uint8_t* dataOut,
                     uint32_t size, uint32_t* done) {
    if (device.type != DeviceObject::Type::kVolume && device.type != DeviceObject::Type::kPhysical) {
        return Fail(platform::kErrorInvalidFunction);
    }
    if (device.disk == nullptr) return Fail(platform::kErrorNotReady);
    if (!CheckDeviceAlive(device)) return false;
    Disk& disk = *device.disk;
    // A volume lock held by another volume handle blocks volume I/O. Physical handles are not
    // checked against it here.
    if (device.type == DeviceObject::Type::kVolume && disk.volumeLockOwner != platform::kNullHandle &&
        disk.volumeLockOwner != device.handle) {
        return Fail(platform::kErrorAccessDenied);
    }
    // The size is found at the first transfer. A volume finds its partition, and a physical handle
    // takes the whole capacity.
    if (!device.sizeKnown) {
        if (device.type == DeviceObject::Type::kVolume) {
            FindPartition(device);
        } else if (ReadCapacity(disk, &device.partitionSectors, &device.sectorSize)) {
            device.sizeKnown = true;
        }
        if (!device.sizeKnown) return false;
    }
    const uint32_t sectorSize = device.sectorSize;
    // Position and size must both be whole sectors. With 512-byte sectors, 1024 bytes at position
    // 512 are sectors 1 and 2.
    if (device.position % sectorSize != 0 || size % sectorSize != 0) {
        return Fail(platform::kErrorInvalidParameter);
    }
    uint64_t first = device.position / sectorSize;
    uint32_t count = size / sectorSize;
    // Bounds are checked within the partition, and only then is the partition's start added to
    // reach the disk LBA.
    if (first + count > device.partitionSectors) return Fail(platform::kErrorSectorNotFound);
    if (!TransferSectors(disk, device.partitionStart + first, count, sectorSize, dataIn, dataOut)) {
        return false;
    }
    // The position advances only after every chunk succeeds.
    device.position += size;
    if (done != nullptr) *done = size;
    return true;
}

}  // namespace sim
