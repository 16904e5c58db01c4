// The volume behind a player's drive letter, as the file system reads and writes it: the
// sectors of its data drive's first partition (or the whole drive), through the disk driver.
#include <vector>

#include "platform/errors.h"
#include "sim/fat/partition.h"
#include "sim/pc/sim_pc_objects.h"

namespace sim {

namespace {

// The volume's sectors, handed on to the disk driver by a transfer that knows where they lie.
class VolumeSectors final : public SectorVolume {
public:
    using Transfer = std::function<bool(uint64_t first, uint32_t count, uint8_t* in, const uint8_t* out)>;
    VolumeSectors(uint32_t sectorSize, uint64_t sectors, Transfer transfer)
        : m_sectorSize(sectorSize), m_sectors(sectors), m_transfer(std::move(transfer)) {}

    uint32_t SectorSize() const override { return m_sectorSize; }
    uint64_t SectorCount() const override { return m_sectors; }
    bool Read(uint64_t first, uint32_t count, uint8_t* out) override { return m_transfer(first, count, out, nullptr); }
    bool Write(uint64_t first, uint32_t count, const uint8_t* in) override { return m_transfer(first, count, nullptr, in); }

private:
    uint32_t m_sectorSize;
    uint64_t m_sectors;
    Transfer m_transfer;
};

}  // namespace

bool SimPc::UsePlayerVolume(int letter, const std::function<void(SectorVolume&)>& use) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Disk* disk = DiskByLetter(letter);
    if (disk == nullptr || disk->player == nullptr || !IsPresent(*disk)) return Fail(platform::kErrorPathNotFound);
    if (disk->volumeLockOwner != platform::kNullHandle) return Fail(platform::kErrorAccessDenied);
    uint64_t sectors = 0;
    uint32_t sectorSize = 0;
    if (!ReadCapacity(*disk, &sectors, &sectorSize)) return false;
    if (sectorSize < 512) return Fail(platform::kErrorUnrecognizedVolume);
    std::vector<uint8_t> first(sectorSize);
    if (!TransferSectors(*disk, 0, 1, sectorSize, first.data(), nullptr)) return false;
    const VolumeExtent extent = FindVolume(first.data(), sectors);
    VolumeSectors volume(sectorSize, extent.sectors, [&](uint64_t at, uint32_t count, uint8_t* in, const uint8_t* out) {
        // Nothing outside the partition, as Windows refuses it (27).
        if (at + count > extent.sectors) return Fail(platform::kErrorSectorNotFound);
        return TransferSectors(*disk, extent.start + at, count, sectorSize, in, out);
    });
    use(volume);
    return true;
}

}  // namespace sim
