#pragma once
// CBvUsbMscDev: the player in USB mass-storage mode as the engine sees it. It owns the
// transport of the running Windows version, the data drive and the system drives, and the
// version lists the dialogs show; it finds and opens the player, locks its volume for an
// update, and sends the vendor commands that act on the whole medium.
#include <cstdint>
#include <memory>
#include <string>

#include "commands/logical_media_table.h"
#include "device/device.h"
#include "firmware/version.h"
#include "firmware/version_ptr_array.h"

// The runs whose progress tasks GetTaskCount counts, and their parts.
enum BvRunKind : int32_t {
    kBvRunWithFormat = 0,  // UpdateWithFormat
    kBvRunKeepData = 1,    // UpdateKeepData
    kBvRunNone = 2,        // no run: nothing is written
    kBvRunLock = 3,        // opening and locking the volume
    kBvRunUnlock = 4,      // unlocking and closing it, and the dialog's final task
};

class CBvDataDrive;
class CBvScsiDevice;
class CBvSystemDrive;
class CBvSystemDrivePtrArray;

class CBvUsbMscDev : public CBvDevice {
public:
    // Creates the drives and the transport; the status is that of the transport's creation
    // (ERR_NO_MEMORY when a drive cannot be created). The engine names it "CBvUsbMscDev".
    CBvUsbMscDev(CBvUpdater* engine, std::string objectName = "CBvUsbMscDev");
    ~CBvUsbMscDev() override;

    // Finds the player, reads its chip revision and logical media table, attaches the drives
    // (loading the component files) and reads the versions. Results, in this priority: a
    // transport or chip revision failure at once; a component file failure; the search
    // failure; ERR_FORMAT_NEEDED for a player whose table cannot be read; a version read
    // failure; 0. Without a player the drives are attached without transport and the upgrade
    // versions still come from the files.
    int32_t Open();
    // Opens and locks the player's volume (the physical volume when the table was unreadable),
    // reporting progress tasks 2 and 3.
    int32_t LockVolume();
    // Unlocks and closes it (tasks 45 and 46), then detaches the drives.
    int32_t UnlockVolume();
    // The progress tasks a run of the kind reports, the dialog's final task included: 14 for
    // UpdateKeepData and 29 for UpdateWithFormat with four system drives.
    int32_t GetTaskCount(int32_t kind) const;
    // The part both runs share, on the locked volume: every system drive erased and written
    // with its image, the versions read back (also after a failure), then every drive read
    // back and compared (ERR_VERIFY on the first difference).
    int32_t Download();
    // The main part of the update with format: the whole medium erased, the wanted layout
    // allocated, the download, then the data drive erased and formatted.
    int32_t RebuildMedia();
    // The transport of the running Windows version; ERR_NO_TRANSPORT where there is none.
    int32_t CreateTransport();

    // Vendor commands on the whole medium.
    int32_t EraseLogicalMedia();
    int32_t GetChipMajorRevId(uint16_t& id);
    int32_t GetLogicalTable(BvLogicalMediaTable& table);
    int32_t AllocateLogicalMedia(BvLogicalMediaTable table);
    int32_t ChipReset();

    // Drops the component files and version lists of the last open.
    void Reset();
    // Closes the transport's handle; the drives forget the transport.
    void DetachDrives();
    // Attach the drives to their entries of the table read at open (without transport when
    // `detached`); the first failure is returned.
    int32_t AttachDataDrive(bool detached);
    int32_t AttachSystemDrives(bool detached);
    // Reads the table again and hands each drive its entry as both wanted and actual entry.
    int32_t RefreshDrives();
    // Reads the table again into the device's copy; the drives keep their entries.
    int32_t ReadMediaTable();

    // The versions: current ones from the player, upgrade ones from the component files.
    // `searchStatus` nonzero or an unreadable table: nothing is read from the player.
    int32_t ReadVersions(int32_t searchStatus, bool tableUnreadable);
    // What the new firmware needs: the boot manager's drive, the data drive, then the other
    // system drives, each with its wanted entry.
    int32_t BuildWantedLayout(BvLogicalMediaTable& wanted);
    // Whether the player's table (as last read) and its drives (as attached at the last open)
    // can take the wanted layout without rebuilding the medium.
    bool LayoutFits(const BvLogicalMediaTable& wanted);

    // Accessors. The lists and versions stay owned by the device; the lists are replaced at
    // every open (null until the versions were read).
    int32_t GetCurrentVersions(CBvVersionInfoPtrArray*& list) const;
    int32_t GetUpgradeVersions(CBvVersionInfoPtrArray*& list) const;
    int32_t GetCurrentProductVersion(CBvVersionInfo*& version);
    int32_t GetUpgradeProductVersion(CBvVersionInfo*& version);
    wchar_t GetDriveLetter() const { return m_driveLetter; }
    uint16_t GetChipRevision() const { return m_chipRevision; }
    bool IsTableUnreadable() const { return m_tableUnreadable != 0; }
    uint8_t GetSystemDriveCount() const { return m_systemDriveCount; }
    // Null outside 0 .. GetSystemDriveCount() - 1.
    CBvSystemDrive* GetSystemDrive(uint32_t index) const;
    CBvDataDrive* GetDataDrive() const { return m_dataDrive.get(); }
    CBvScsiDevice* GetTransport() const { return m_transport.get(); }

private:
    // The table's first data entry, and its first system entry with the tag; null if none.
    const BvLogicalMediaEntry* FindDataEntry() const;
    const BvLogicalMediaEntry* FindSystemEntry(uint8_t tag) const;
    int32_t CreateSystemDrives();
    // Progress of the volume operations, one step per task.
    void BeginStepTask(int code) const;
    void BeginTask(int code, int total) const;
    void StepTask() const;

    std::unique_ptr<CBvScsiDevice> m_transport;
    std::unique_ptr<CBvDataDrive> m_dataDrive;
    std::unique_ptr<CBvSystemDrivePtrArray> m_systemDrives;
    std::unique_ptr<CBvVersionInfoPtrArray> m_currentVersions;
    std::unique_ptr<CBvVersionInfoPtrArray> m_upgradeVersions;
    CBvVersionInfo m_currentProductVersion{"CBvVersionInfo"};
    CBvVersionInfo m_upgradeProductVersion{"CBvVersionInfo"};
    uint32_t m_tableUnreadable = 0;
    BvLogicalMediaTable m_mediaTable;
    uint8_t m_systemDriveCount = 0;
    bool m_drivesCreated = false;  // every drive exists: the device can be opened
    uint16_t m_chipRevision = 0;
    wchar_t m_driveLetter = 0;
};
