#pragma once
// CBvUpdater: the update engine, the one object through which start-up and the dialogs reach
// the player. Devices, drives and component files keep a pointer to it and reach the
// configuration, language module, command line, progress sink and error record through it.
#include <cstdint>
#include <memory>
#include <string>

#include "app/base.h"

class CBvBaseToCmdLineProcessor;
class CBvConfigInfo;
class CBvErrorRecord;
class CBvLogWriter;
class CBvProgress;
class CBvRecoveryDev;
class CBvResource;
class CBvUsbMscDev;
class CBvVersionInfo;
class CBvVersionInfoPtrArray;

class CBvUpdater : public CBvBase {
public:
    // Creates the error record; when that fails the status is ERR_NO_MEMORY.
    explicit CBvUpdater(CBvConfigInfo* config, std::string objectName = "CBvUpdater");
    // Destroys the error record, then the player device, then the recovery device.
    ~CBvUpdater() override;

    CBvUpdater(const CBvUpdater&) = delete;
    CBvUpdater& operator=(const CBvUpdater&) = delete;

    void SetCommandLine(CBvBaseToCmdLineProcessor* commandLine) { m_commandLine = commandLine; }
    void SetResource(CBvResource* resource) { m_resource = resource; }
    void SetProgress(CBvProgress* progress) { m_progress = progress; }
    // The log, when the log option is given; the runs write their own notes to it.
    void SetLogWriter(CBvLogWriter* log) { m_log = log; }

    CBvConfigInfo* GetConfig() const { return m_config; }
    CBvErrorRecord* GetErrorRecord() const { return m_errorRecord.get(); }
    CBvBaseToCmdLineProcessor* GetCommandLine() const { return m_commandLine; }
    CBvResource* GetResource() const { return m_resource; }
    CBvProgress* GetProgress() const { return m_progress; }

    // Finds and opens the player in mass-storage mode (the device is created on the first call
    // and reused by every later one): 0, ERR_FORMAT_NEEDED for a player whose layout must be
    // rebuilt, or a failure: a component file's status before the search failure before the
    // version read failure. The upgrade versions are read from the files also without a player.
    int32_t OpenPlayer();
    // Gives the player's volume back to the system; component files and versions stay.
    void ReleasePlayer();
    // The device's version lists, still owned by it and replaced by the next OpenPlayer.
    int32_t GetVersionLists(CBvVersionInfoPtrArray*& current, CBvVersionInfoPtrArray*& upgrade) const;
    // The device's product versions; the result is the device's status (that of the search).
    int32_t GetProductVersions(CBvVersionInfo*& current, CBvVersionInfo*& upgrade) const;
    // As read at the last OpenPlayer (0 and ERR_NO_DEVICE before the first).
    int32_t GetChipRevision(uint16_t& revision) const;
    // As found at the last OpenPlayer; 0 before the first.
    wchar_t GetDriveLetter() const;
    // answer = 1 when the player's drives, as the last OpenPlayer found them, can take the new
    // firmware without rebuilding the medium. A table that cannot be read again answers 0.
    // Always returns 0.
    int32_t CanUpdateWithoutFormat(int32_t& answer);

    // The update runs; both expect OpenPlayer just before. Each announces its task count, opens
    // and locks the player's volume and, once it is locked, unlocks and closes it whatever
    // happened in between (an unlock the system refuses leaves it open, unseen: the run's
    // result is that of its main part). A failed lock is returned as it is, nothing more done.
    // Rewrites and verifies every component in its drive; the data drive stays as it is.
    int32_t UpdateKeepData();
    // Erases the whole medium, allocates the layout the new firmware wants, rewrites and
    // verifies every component and formats the data drive. On Windows 95 and 98 the chip is
    // reset afterwards, also after a failure, which then stays the run's result.
    int32_t UpdateWithFormat();

    // Finds the player in recovery mode: creates the recovery device if there is none
    // (ERR_NO_MEMORY when it cannot be) and returns its Open.
    int32_t OpenRecoveryPlayer();
    // Sends the recovery image with that sink, then destroys the recovery device whatever the
    // outcome; the download's status (ERR_NO_DEVICE without an OpenRecoveryPlayer before).
    int32_t RecoveryDownload(CBvProgress& progress);

    // The player device, null until the first OpenPlayer.
    CBvUsbMscDev* GetDevice() const { return m_device.get(); }
    // The recovery device, from OpenRecoveryPlayer to the end of RecoveryDownload.
    CBvRecoveryDev* GetRecoveryDevice() const { return m_recoveryDevice.get(); }

    // Progress reports of the devices, drives and runs; they go nowhere without a sink.
    void ProgressTotalTasks(int count) const;
    void ProgressTask(int code, int total) const;
    void ProgressIndexedTask(int kind, int total, int index) const;
    void ProgressStep(int advance) const;
    // A line for the log; nothing without one.
    void LogLine(const std::wstring& text) const;

private:
    // Not owned: start-up owns these (the progress sink is the dialog that implements it).
    CBvBaseToCmdLineProcessor* m_commandLine = nullptr;
    CBvResource* m_resource = nullptr;
    CBvConfigInfo* m_config = nullptr;
    // Owned: the player in mass-storage mode, kept from the first OpenPlayer on.
    std::unique_ptr<CBvUsbMscDev> m_device;
    // Owned: the player in recovery mode, from OpenRecoveryPlayer to the end of RecoveryDownload.
    std::unique_ptr<CBvRecoveryDev> m_recoveryDevice;
    CBvProgress* m_progress = nullptr;
    std::unique_ptr<CBvErrorRecord> m_errorRecord;
    CBvLogWriter* m_log = nullptr;  // not owned: the application's log file
};
