#include "drives/formatter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/base_to_cmd_line_processor.h"
#include "app/os_class.h"
#include "device/scsi_device.h"
#include "drives/data_drive.h"
#include "drives/disk.h"
#include "drives/fat_layout_writer.h"
#include "drives/fat_parameters.h"
#include "drives/fat_type.h"
#include "drives/sector_sink.h"
#include "engine/updater.h"
#include "firmware/byte_array.h"

namespace {

bool IsNtFamily(int32_t osClass) { return osClass == kBvOsWin2000 || osClass == kBvOsWinXp; }
bool IsWin9xFamily(int32_t osClass) { return osClass == kBvOsWin95 || osClass == kBvOsWinMe; }

// The layout goes to the data drive: every run is written, read back into a fresh array and
// compared, one progress step for the write and one for the read.
class VerifiedDriveWriter : public CBvSectorSink {
public:
    VerifiedDriveWriter(const CBvUpdater* engine, CBvDataDrive& dataDrive, CBvScsiDevice& transport,
                        uint32_t sectorSize)
        : m_engine(engine), m_dataDrive(dataDrive), m_transport(transport), m_sectorSize(sectorSize) {}

    void BeginTask(int code, int total) override {
        if (m_engine) m_engine->ProgressTask(code, total);
    }
    void BeginIndexedTask(int kind, int total, int index) override {
        if (m_engine) m_engine->ProgressIndexedTask(kind, total, index);
    }

    // Sector numbers stay below 2^32: the disk's size comes from READ CAPACITY's 32-bit last
    // block address, and nothing is written past the disk.
    int32_t WriteSectors(uint64_t firstSector, uint32_t count, const CBvByteArray& data) override {
        const uint32_t first = static_cast<uint32_t>(firstSector);
        int32_t status = m_dataDrive.WriteSectors(data, count, first, m_sectorSize);
        Step();
        if (status != ERR_OK) return status;
        CBvByteArray readBack(count * m_sectorSize, "CBvByteArray");
        if (readBack.GetStatus() != ERR_OK) return ERR_NO_MEMORY;
        status = m_dataDrive.ReadSectors(readBack, count, first, m_sectorSize);
        Step();
        if (status != ERR_OK) return status;
        if (data.Differs(readBack)) return ERR_VERIFY;
        if (first == 0 && !m_inPartition) m_diskStart.assign(readBack.Bytes(), readBack.Bytes() + m_sectorSize);
        return ERR_OK;
    }

    // The volume, opened again, starts at the new partition: its sector numbers count from
    // there without being told where that is. Windows may still give the volume the whole
    // disk (it could not read the new partition table when it mounted the volume); the boot
    // sector would then go over the master boot record. The volume's first sector tells.
    int32_t EnterPartition(uint64_t partitionStart) override {
        int32_t status = m_transport.Unlock(false);
        if (status == ERR_OK) status = m_transport.Close();
        if (status == ERR_OK) status = m_transport.Open();
        if (status == ERR_OK) status = m_transport.Lock(false);
        if (status != ERR_OK || partitionStart == 0) return status;
        m_inPartition = true;
        CBvByteArray first(m_sectorSize, "CBvByteArray");
        if (first.GetStatus() != ERR_OK) return ERR_NO_MEMORY;
        status = m_dataDrive.ReadSectors(first, 1, 0, m_sectorSize);
        if (status != ERR_OK) return status;
        const bool stillDiskStart = !m_diskStart.empty() && std::equal(m_diskStart.begin(), m_diskStart.end(), first.Bytes());
        return stillDiskStart ? ERR_VERIFY : ERR_OK;
    }

private:
    void Step() const {
        if (m_engine) m_engine->ProgressStep(1);
    }

    const CBvUpdater* m_engine;
    CBvDataDrive& m_dataDrive;
    CBvScsiDevice& m_transport;
    const uint32_t m_sectorSize;
    bool m_inPartition = false;
    std::vector<uint8_t> m_diskStart;  // the disk's sector 0 as written and read back
};

}  // namespace

CBvFormatter::CBvFormatter(CBvUpdater* engine, CBvDataDrive* dataDrive, CBvScsiDevice* transport,
                           std::string objectName)
    : CBvBase(std::move(objectName)), m_engine(engine), m_dataDrive(dataDrive), m_transport(transport) {}

void CBvFormatter::Step() const {
    if (m_engine) m_engine->ProgressStep(1);
}

int32_t CBvFormatter::Format(int32_t tableInvalid, const uint8_t* label, uint32_t labelLength) {
    if (!m_dataDrive || !m_transport) return ERR_NO_TRANSPORT;
    const int32_t osClass = GetOsClass();

    uint32_t capacity[2] = {};
    int32_t status = m_dataDrive->GetCapacity(capacity);
    Step();
    if (status != ERR_OK) return status;
    m_sectorSize = capacity[1];
    // 64 bits: a last block address of 0xFFFFFFFF must not wrap round to an empty disk.
    const uint64_t totalSectors = uint64_t{capacity[0]} + 1;

    const CBvBaseToCmdLineProcessor* commandLine = m_engine ? m_engine->GetCommandLine() : nullptr;
    const bool fat16Requested = commandLine && commandLine->IsFat16Requested();

    CBvDisk disk(totalSectors, m_sectorSize, label, labelLength, fat16Requested ? 1 : 0, "CBvDisk");
    Step();
    if (disk.GetStatus() != ERR_OK) return disk.GetStatus();
    if (disk.GetFatChoice().change != BvFatTypeChange::None) NoteFatType(disk);

    status = PrepareDisk(osClass, tableInvalid, disk);
    if (status != ERR_OK) return status;

    VerifiedDriveWriter writer(m_engine, *m_dataDrive, *m_transport, m_sectorSize);
    const BvLeftoverWrite leftover = IsNtFamily(osClass)      ? BvLeftoverWrite::BeforeVolume
                                     : IsWin9xFamily(osClass) ? BvLeftoverWrite::AfterVolume
                                                              : BvLeftoverWrite::None;
    status = BvWriteFatLayout(disk, writer, leftover);
    if (status != ERR_OK) return status;

    status = m_transport->Release(tableInvalid != 0);
    // A player whose table was unreadable may refuse the physical release; the format stands.
    return tableInvalid ? ERR_OK : status;
}

int32_t CBvFormatter::PrepareDisk(int32_t osClass, int32_t tableInvalid, const CBvDisk& disk) {
    if (IsNtFamily(osClass)) {
        int32_t status = m_transport->Unlock(false);
        if (status == ERR_OK) status = m_transport->Close();
        if (status == ERR_OK) status = m_transport->FindPhysicalDrive();
        if (status == ERR_OK) status = m_transport->Lock(false);
        BvDiskGeometry geometry;
        if (status == ERR_OK) status = m_transport->GetGeometry(geometry);
        if (status == ERR_OK)
            status = m_transport->WritePartitionTable(geometry, static_cast<uint32_t>(disk.GetVolumeStart()));
        return status;
    }
    if (IsWin9xFamily(osClass)) {
        const int32_t status = m_transport->LockForFormat(tableInvalid != 0);
        return tableInvalid ? ERR_OK : status;
    }
    return ERR_OK;
}

void CBvFormatter::NoteFatType(const CBvDisk& disk) const {
    if (!m_engine) return;
    // For example "Data drive formatted FAT32 (FAT16 not taken: more than 65524 clusters even
    // of 32 KiB)". The reason is the layout's own ASCII text.
    const std::string reason = BvDescribeFatChoice(disk.GetFatChoice());
    const std::string line =
        std::string("Data drive formatted ") + BvFatTypeFactsOf(disk.GetFatType()).name + " (" + reason + ")";
    m_engine->LogLine(std::wstring(line.begin(), line.end()));
}
