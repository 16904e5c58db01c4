#pragma once
// CBvLogicalDrive: one of the logical drives into which the player divides its flash memory,
// as the updater keeps it: the player's table entry for the drive (actualEntry) and the entry
// the new firmware needs (wantedEntry). System drives hold the firmware components, the data
// drive the user's files; the player device creates them and attaches them at every open.
#include <cstdint>
#include <string>

#include "app/base.h"
#include "commands/logical_media_table.h"

class CBvScsiDevice;
class CBvUpdater;

class CBvLogicalDrive : public CBvBase {
public:
    static constexpr uint8_t kNoComponentIndex = 0xFF;

    ~CBvLogicalDrive() override = default;
    CBvLogicalDrive(const CBvLogicalDrive&) = delete;
    CBvLogicalDrive& operator=(const CBvLogicalDrive&) = delete;

    // Lets go of what the drive loaded at attach (a system drive's component file).
    virtual void ReleaseComponent() = 0;
    // Takes the transport (null: detached), the engine and the player's entry for this drive.
    // Without an entry the drive is one the player's table does not list: no drive number and
    // size 0, so nothing of an earlier open is addressed by mistake.
    virtual int32_t Attach(CBvScsiDevice* transport, CBvUpdater* engine, const BvLogicalMediaEntry* entry) = 0;
    // Copies wantedEntry out; nothing for a null out.
    virtual int32_t GetWantedEntry(BvLogicalMediaEntry* entry) const;
    virtual int32_t SetComponentIndex(uint8_t componentIndex);
    virtual uint8_t GetComponentIndex() const { return m_componentIndex; }
    // answer = 1 when the wanted size is not greater than the player's size for the drive.
    virtual int32_t Fits(int32_t& answer) const;
    // Asks the player (drive information type 0) and keeps the answer in sectorSize.
    virtual int32_t GetSectorSize(uint32_t& sectorSize);
    // Vendor erase of the drive the player's entry names.
    virtual int32_t Erase();
    virtual uint8_t GetTag() const { return m_wantedEntry.driveTag; }
    virtual void SetTag(uint8_t tag) { m_wantedEntry.driveTag = tag; }

    // Copy an entry in; a null entry changes nothing.
    void SetWantedEntry(const BvLogicalMediaEntry* entry);
    void SetActualEntry(const BvLogicalMediaEntry* entry);
    // Whether `entry` fits the drive as the player has it (size not greater).
    bool FitsEntry(BvLogicalMediaEntry entry) const { return entry.sizeInBytes <= m_actualEntry.sizeInBytes; }
    // Null detaches the drive from the player.
    void SetTransport(CBvScsiDevice* transport) { m_transport = transport; }

    const BvLogicalMediaEntry& GetActualEntry() const { return m_actualEntry; }
    CBvScsiDevice* GetTransport() const { return m_transport; }
    // As last asked from the player; 0 until asked.
    uint32_t GetKnownSectorSize() const { return m_sectorSize; }

protected:
    // Both entries start as "no drive" of the given type: number 0xFF, tag 0, size 0.
    CBvLogicalDrive(uint8_t driveType, std::string objectName);

    // The storing part of Attach, common to both kinds.
    void AttachTo(CBvScsiDevice* transport, CBvUpdater* engine, const BvLogicalMediaEntry* entry);
    // Keeps `status` in the engine's error record under this drive and its component, then
    // clears it again, as the transports do with theirs. Returns `status`.
    int32_t ReportFailure(int32_t status);
    // Lets the progress sink show a task and its steps (none attached: nothing happens).
    void BeginIndexedTask(int kind, int total) const;
    void Step() const;

    uint8_t m_componentIndex = kNoComponentIndex;
    CBvScsiDevice* m_transport = nullptr;
    CBvUpdater* m_engine = nullptr;
    uint32_t m_sectorSize = 0;
    BvLogicalMediaEntry m_actualEntry;
    BvLogicalMediaEntry m_wantedEntry;

private:
    BvLogicalMediaEntry m_noDrive;
};
