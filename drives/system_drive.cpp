/*
 * CBvSystemDrive loads a firmware component image when it is attached, writes that image to its
 * logical drive with vendor sector commands, and reads it back to verify it. Attach stores the
 * player's entry and builds the component, and it sets the wanted size to the image size plus the
 * configured extra. WriteImage checks the image, asks for the sector size, plans chunks over the
 * wanted size, writes both versions and then writes every chunk. VerifyImage walks the same plan
 * and compares each chunk it reads back. ForEachChunk reuses one scratch block across chunks and
 * steps the progress after each chunk.
 */
#include "drives/system_drive.h"

#include <limits>
#include <new>

#include "app/config_info.h"
#include "commands/drive_info_commands.h"
#include "commands/drive_sector_commands.h"
#include "device/issue_command.h"
#include "drives/chunk_plan.h"
#include "engine/updater.h"
#include "firmware/byte_array.h"

namespace {

// This is the task kind WriteImage passes to BeginIndexedTask. VerifyImage begins no task of its
// own and steps in the caller's task.
constexpr int kWriteComponentTask = 17;

// The image lies in memory and is shorter than 4 GiB, so every offset past 32 bits lies beyond
// it; the component reads such an offset, clamped, as all padding just the same.
uint32_t ImageOffset(uint64_t offset) {
    // For example, the offset 0x100000010 becomes 0xFFFFFFFF, and any offset up to 0xFFFFFFFF
    // passes unchanged.
    return offset > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                         : static_cast<uint32_t>(offset);
}

// A block of `bytes`, kept when it already has that size.
bool SizeBlock(std::unique_ptr<CBvByteArray>& block, uint64_t bytes) {
    // Chunks that follow one another with the same size share one allocation instead of allocating
    // again for every chunk.
    if (block && block->GetSize() == bytes) return true;
    block.reset();
    // CBvByteArray takes a 32-bit size, so a larger request fails here rather than being
    // truncated, and the caller sees it as ERR_NO_MEMORY.
    if (bytes > std::numeric_limits<uint32_t>::max()) return false;
    // The nothrow new gives null when allocation fails, and the array can still report a failed
    // status after it is built, which the next line checks.
    block.reset(new (std::nothrow) CBvByteArray(static_cast<uint32_t>(bytes), "CBvByteArray"));
    if (block && block->GetStatus() == ERR_OK) return true;
    // On failure the block is left empty, so the caller never works with a half-built block and
    // the next call starts from nothing.
    block.reset();
    return false;
}

}  // namespace

CBvSystemDrive::CBvSystemDrive(std::string objectName) : CBvLogicalDrive(kBvSystemDrive, std::move(objectName)) {
    // System drives start at component index 0 instead of kNoComponentIndex, so Attach loads
    // component 0 unless SetComponentIndex changed the index first.
    m_componentIndex = 0;
}

CBvSystemDrive::~CBvSystemDrive() = default;

void CBvSystemDrive::ReleaseComponent() { m_component.reset(); }

int32_t CBvSystemDrive::Attach(CBvScsiDevice* transport, CBvUpdater* engine, const BvLogicalMediaEntry* entry) {
    // The entry and transport are stored before the component is built, so they are in place even
    // when loading the file fails below.
    AttachTo(transport, engine, entry);
    // Every attach replaces the previous component. If allocation fails, m_component is null and
    // ImageStatus later reports ERR_FILE_OPEN.
    m_component.reset(new (std::nothrow) CBvFwComponent(engine, m_componentIndex, "CBvFwComponent"));
    if (!m_component) return ERR_NO_MEMORY;
    // A component with a failed status stays in m_component and the wanted size is left untouched.
    // ImageStatus then returns that status, so WriteImage and VerifyImage refuse the drive.
    if (m_component->GetStatus() != ERR_OK) return m_component->GetStatus();

    uint32_t sizeExtra = 0;
    // Without an engine or a config the extra stays 0, and the status of GetSizeExtra is not
    // checked. Example: an image of 0x30000 bytes with an extra of 0x10000 gives a wanted size of
    // 0x40000.
    if (engine && engine->GetConfig()) engine->GetConfig()->GetSizeExtra(m_componentIndex, sizeExtra);
    m_wantedEntry.sizeInBytes = m_component->GetImageSize() + sizeExtra;
    return ERR_OK;
}

int32_t CBvSystemDrive::GetCurrentComponentVersion(CBvVersionInfo& version) {
    return GetCurrentVersion(kBvDriveInfoComponentVersion, version);
}

int32_t CBvSystemDrive::GetCurrentProductVersion(CBvVersionInfo& version) {
    return GetCurrentVersion(kBvDriveInfoProductVersion, version);
}

int32_t CBvSystemDrive::GetCurrentVersion(uint32_t infoType, CBvVersionInfo& version) {
    if (!m_transport) return ERR_NO_TRANSPORT;
    CBvGetLogicalDriveInfo command(m_actualEntry.driveNumber, infoType, kBvDriveInfoVersionLength);
    // Nothing is packed into the command before it is sent; the reply callback picks the getter
    // that matches infoType.
    return BvIssueCommand(*m_transport, command, BvNoStep, [&] {
        return infoType == kBvDriveInfoComponentVersion ? command.GetComponentVersion(version)
                                                        : command.GetProductVersion(version);
    });
}

int32_t CBvSystemDrive::GetUpgradeComponentVersion(CBvVersionInfo& version) const {
    // Without a component, ERR_OK is returned and version keeps whatever the caller put in it.
    return m_component ? m_component->GetComponentVersion(version) : ERR_OK;
}

int32_t CBvSystemDrive::GetUpgradeProductVersion(CBvVersionInfo& version) const {
    return m_component ? m_component->GetProductVersion(version) : ERR_OK;
}

int32_t CBvSystemDrive::SetComponentVersionInfo(CBvVersionInfo version) {
    return SetVersionInfo(kBvDriveInfoComponentVersion, version);
}

int32_t CBvSystemDrive::SetProductVersionInfo(CBvVersionInfo version) {
    return SetVersionInfo(kBvDriveInfoProductVersion, version);
}

int32_t CBvSystemDrive::SetVersionInfo(uint32_t infoType, const CBvVersionInfo& version) {
    if (!m_transport) return ERR_NO_TRANSPORT;
    CBvSetLogicalDriveInfo command(m_actualEntry.driveNumber, infoType);
    // The version is packed into the command before it is sent, and nothing is parsed from the
    // reply.
    return BvIssueCommand(*m_transport, command, [&] { return command.SetVersion(version); }, BvNoStep);
}

int32_t CBvSystemDrive::ReadSectors(uint64_t firstSector, uint32_t count, CBvByteArray& data) {
    if (!m_transport) return ERR_NO_TRANSPORT;
    // The sector size is the one GetSectorSize cached; WriteImage and VerifyImage make sure it is
    // known before any transfer.
    CBvReadLogicalDriveSector command(m_actualEntry.driveNumber, m_sectorSize, firstSector, count);
    return BvIssueCommand(*m_transport, command, BvNoStep, [&] { return command.GetData(data); });
}

int32_t CBvSystemDrive::WriteSectors(uint64_t firstSector, uint32_t count, const CBvByteArray& data) {
    if (!m_transport) return ERR_NO_TRANSPORT;
    CBvWriteLogicalDriveSector command(m_actualEntry.driveNumber, m_sectorSize, firstSector, count);
    return BvIssueCommand(*m_transport, command, [&] { return command.SetData(data); }, BvNoStep);
}

int32_t CBvSystemDrive::ImageStatus() {
    // A drive whose file did not load must not be written: it would be written with padding only.
    if (!m_component) return ReportFailure(ERR_FILE_OPEN);
    // A component that is present but failed to load returns its own status directly, without
    // going through ReportFailure.
    return m_component->GetStatus();
}

int32_t CBvSystemDrive::PlanChunks(BvChunkPlan& plan) {
    // The plan spans the wanted size, not the image size, so the drive's tail past the image is
    // written with padding as well. A failure is recorded under this drive and its component.
    const int32_t status = BvPlanChunks(m_wantedEntry.sizeInBytes, m_sectorSize, plan);
    return status == ERR_OK ? ERR_OK : ReportFailure(status);
}

template <typename Transfer>
int32_t CBvSystemDrive::ForEachChunk(const BvChunkPlan& plan, Transfer&& transfer) {
    std::unique_ptr<CBvByteArray> block;
    for (uint32_t chunk = 0; chunk < plan.ChunkCount(); ++chunk) {
        const uint32_t count = plan.SectorsOfChunk(chunk);
        // Example: a chunk of 128 sectors at 512 bytes each needs a block of 65536 bytes.
        if (!SizeBlock(block, uint64_t{count} * plan.sectorSize)) return ERR_NO_MEMORY;
        // The whole block is filled from the image at the chunk's byte offset.
        int32_t status = m_component->ReadBlock(ImageOffset(plan.ByteOffsetOfChunk(chunk)), block->GetSize(), *block);
        if (status == ERR_OK) status = transfer(plan.FirstSectorOfChunk(chunk), count, *block);
        // The first failure stops the walk, and the failed chunk gets no progress step.
        if (status != ERR_OK) return status;
        // Stepping only after success keeps the progress count equal to the number of chunks done.
        Step();
    }
    return ERR_OK;
}

int32_t CBvSystemDrive::WriteImage(uint32_t& chunks) {
    // chunks is cleared first, so every early return reports 0 chunks written.
    chunks = 0;
    int32_t status = ImageStatus();
    // The sector size comes first so that a drive this program cannot write whole is refused
    // before its versions or any sector are touched.
    uint32_t sectorSize = 0;
    // GetSectorSize also stores the answer in m_sectorSize, which PlanChunks and WriteSectors
    // read; the local variable only receives a copy.
    if (status == ERR_OK) status = GetSectorSize(sectorSize);
    BvChunkPlan plan;
    // Planning happens before any version is set, so a drive that cannot be planned is left
    // completely untouched.
    if (status == ERR_OK) status = PlanChunks(plan);
    if (status != ERR_OK) return status;

    CBvVersionInfo version("CBvVersionInfo");
    m_component->GetProductVersion(version);
    // Both versions are written before any sector. A failed version write therefore returns with
    // all sectors unchanged and chunks still 0.
    status = SetProductVersionInfo(version);
    if (status != ERR_OK) return status;
    m_component->GetComponentVersion(version);
    status = SetComponentVersionInfo(version);
    if (status != ERR_OK) return status;

    // chunks is set only once both versions are written, so it counts the chunks this call was
    // about to send.
    chunks = plan.ChunkCount();
    // ForEachChunk steps once per chunk, so the task's total matches the steps it will see.
    BeginIndexedTask(kWriteComponentTask, static_cast<int>(chunks));
    return ForEachChunk(plan, [&](uint64_t firstSector, uint32_t count, const CBvByteArray& image) {
        return WriteSectors(firstSector, count, image);
    });
}

int32_t CBvSystemDrive::VerifyImage() {
    int32_t status = ImageStatus();
    // Normally known from the write just before; asked only when it is not.
    uint32_t sectorSize = m_sectorSize;
    // After WriteImage on the same drive the cached size is nonzero, and no query is sent.
    if (status == ERR_OK && sectorSize == 0) status = GetSectorSize(sectorSize);
    BvChunkPlan plan;
    if (status == ERR_OK) status = PlanChunks(plan);
    if (status != ERR_OK) return status;

    // readBack is declared outside the lambda, so chunks of equal size reuse it just like the
    // expected block.
    std::unique_ptr<CBvByteArray> readBack;
    return ForEachChunk(plan, [&](uint64_t firstSector, uint32_t count, const CBvByteArray& expected) {
        if (!SizeBlock(readBack, expected.GetSize())) return static_cast<int32_t>(ERR_NO_MEMORY);
        int32_t read = ReadSectors(firstSector, count, *readBack);
        if (read != ERR_OK) return read;
        // Differs compares the image bytes with what the drive returned. The first chunk that
        // differs ends the walk with ERR_VERIFY, and later chunks are not read.
        return static_cast<int32_t>(expected.Differs(*readBack) ? ERR_VERIFY : ERR_OK);
    });
}
