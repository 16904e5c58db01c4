#pragma once
// CBvRecoveryDev: a player whose firmware cannot start, as the recovery-mode driver offers it
// ("\\.\BvMp3RecDevice%d"). It takes one thing: the USB Mass Storage image, sent as a stream
// of overlapped writes of 4096 bytes, after which the player starts that image and comes back
// as a disk.
#include <cstdint>
#include <memory>
#include <string>

#include "device/device.h"
#include "platform/device_io.h"
#include "platform/types.h"

class CBvFwComponent;
class CBvProgress;

class CBvRecoveryDev : public CBvDevice {
public:
    static constexpr int kLastDeviceNumber = 99;
    static constexpr uint32_t kChunkBytes = 4096;
    static constexpr uint32_t kWriteTimeoutMs = 1000;

    // Closed: no handle, no image, no name. The engine names it "CBvRecoveryDev".
    CBvRecoveryDev(CBvUpdater* engine, std::string objectName = "CBvRecoveryDev");
    // Closes whatever is still open.
    ~CBvRecoveryDev() override;

    // Opens the first of the devices 0 to 99 that opens (ERR_RECOVERY_OPEN when none does; the
    // last attempt's system error stays), loads the recovery image (its status when that fails;
    // ERR_FILE_OPEN, naming the component, for an empty one) and creates the shared completion
    // event (ERR_DEVICE_CONTROL). Starts with Close, so a second Open searches again.
    int32_t Open();
    // Sends the whole image in chunks of 4096 bytes, the last one shorter, each waited for:
    // BeginTask(1, chunk count) and Step(1) per chunk. The first failing chunk ends it with its
    // status (the handle stays open until Close); otherwise the handle is closed and the last
    // chunk's status returned. ERR_FILE_OPEN, with nothing sent, when there is no image to send.
    int32_t Download(CBvProgress& progress);
    // One overlapped write of `length` bytes that must complete, in full, within 1000 ms:
    // 0, ERR_RECOVERY_WRITE, or ERR_RECOVERY_TIMEOUT with the write cancelled.
    int32_t WriteChunk(const uint8_t* buffer, uint32_t length);
    // Releases the image, the shared event and the handle; always 0.
    int32_t Close();

    // The name the device was opened under; empty until an Open found one.
    const std::wstring& GetDeviceName() const { return m_deviceName; }

private:
    // The system calls it on the writing thread, inside its alertable wait.
    static void CompleteWrite(uint32_t error, uint32_t bytesTransferred, platform::Overlapped* record);
    int32_t RefuseEmptyImage(uint8_t componentIndex);
    void CloseDeviceHandle();

    platform::Handle m_handle = platform::kInvalidHandle;
    std::unique_ptr<CBvFwComponent> m_recoveryImage;
    // Before each write: `offset` 0 and `event` the length asked for; the completion routine
    // leaves in `offset` the bytes it accepted (0 for a failed or short write).
    platform::Overlapped m_writeRecord;
    std::wstring m_deviceName;
};
