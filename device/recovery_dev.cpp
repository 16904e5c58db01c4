#include "device/recovery_dev.h"

#include <cstring>
#include <new>
#include <string>

#include "app/config_info.h"
#include "app/error_record.h"
#include "engine/updater.h"
#include "firmware/fw_component.h"
#include "platform/file_access.h"
#include "platform/platform.h"
#include "ui/progress.h"

namespace {

// One event for every recovery device of the process: only one of them writes at a time.
platform::Handle g_completionEvent = platform::kNullHandle;

// The component the configuration names for recovery; 2 (USB Mass Storage) in this product.
uint8_t RecoveryComponent(CBvUpdater* engine) {
    uint8_t index = 0;
    if (engine && engine->GetConfig()) engine->GetConfig()->GetRecoveryComponent(index);
    return index;
}

}  // namespace

CBvRecoveryDev::CBvRecoveryDev(CBvUpdater* engine, std::string objectName)
    : CBvDevice(engine, std::move(objectName)) {}

CBvRecoveryDev::~CBvRecoveryDev() { Close(); }

int32_t CBvRecoveryDev::Open() {
    Close();
    for (int number = 0; number <= kLastDeviceNumber && m_handle == platform::kInvalidHandle; ++number) {
        const std::wstring name = L"\\\\.\\BvMp3RecDevice" + std::to_wstring(number);
        m_handle = platform::DeviceIo().CreateFile(name, platform::kGenericRead | platform::kGenericWrite,
                                                   platform::kFileShareRead, platform::kOpenExisting,
                                                   platform::kFileFlagOverlapped);
        if (m_handle == platform::kInvalidHandle) {
            SetSystemError(platform::System().GetLastError());
        } else {
            m_deviceName = name;
        }
    }
    if (m_handle == platform::kInvalidHandle) return SetStatus(ERR_RECOVERY_OPEN);

    const uint8_t index = RecoveryComponent(m_engine);
    m_recoveryImage.reset(new (std::nothrow) CBvFwComponent(m_engine, index, "CBvFwComponent"));
    if (!m_recoveryImage) return SetStatus(ERR_NO_MEMORY);
    if (m_recoveryImage->GetStatus() != ERR_OK) return SetStatus(m_recoveryImage->GetStatus());
    if (m_recoveryImage->GetImageSize() == 0) return RefuseEmptyImage(index);

    g_completionEvent = platform::Kernel().CreateEvent(true, false);
    if (g_completionEvent == platform::kNullHandle) {
        SetSystemError(platform::System().GetLastError());
        return SetStatus(ERR_DEVICE_CONTROL);
    }
    return SetStatus(ERR_OK);
}

// An image of no bytes has nothing to start: the player would wait for a stream that never
// comes. The user is told which file it is, as for a file that is missing.
int32_t CBvRecoveryDev::RefuseEmptyImage(uint8_t componentIndex) {
    SetSystemError(0);
    SetStatus(ERR_FILE_OPEN);
    if (m_engine && m_engine->GetErrorRecord()) m_engine->GetErrorRecord()->RecordComponentFailure(*this, componentIndex);
    return ERR_FILE_OPEN;
}

void CBvRecoveryDev::CompleteWrite(uint32_t error, uint32_t bytesTransferred, platform::Overlapped* record) {
    const uint32_t requested = static_cast<uint32_t>(record->event);
    record->offset = (error == 0 && bytesTransferred == requested) ? bytesTransferred : 0;
    platform::Kernel().SetEvent(g_completionEvent);
}

int32_t CBvRecoveryDev::WriteChunk(const uint8_t* buffer, uint32_t length) {
    m_writeRecord.offset = 0;
    m_writeRecord.offsetHigh = 0;
    m_writeRecord.event = length;
    platform::Kernel().ResetEvent(g_completionEvent);
    if (!platform::DeviceIo().WriteFileEx(m_handle, buffer, length, &m_writeRecord, CompleteWrite)) {
        SetSystemError(platform::System().GetLastError());
        return SetStatus(ERR_RECOVERY_WRITE);
    }
    if (platform::Kernel().WaitForSingleObject(g_completionEvent, kWriteTimeoutMs, true) == platform::kWaitTimeout) {
        platform::DeviceIo().CancelIo(m_handle);
        // The cancelled write's routine still runs in some later alertable wait of this thread
        // and writes into the record; let it run now, while the record and the buffer are ours.
        platform::Kernel().WaitForSingleObject(g_completionEvent, kWriteTimeoutMs, true);
        return SetStatus(ERR_RECOVERY_TIMEOUT);
    }
    return SetStatus(m_writeRecord.offset != 0 ? ERR_OK : ERR_RECOVERY_WRITE);
}

int32_t CBvRecoveryDev::Download(CBvProgress& progress) {
    const uint64_t size = m_recoveryImage ? m_recoveryImage->GetImageSize() : 0;
    if (size == 0) return RefuseEmptyImage(RecoveryComponent(m_engine));
    const uint64_t chunks = size / kChunkBytes + (size % kChunkBytes != 0 ? 1 : 0);
    const uint32_t lastLength = size % kChunkBytes != 0 ? static_cast<uint32_t>(size % kChunkBytes) : kChunkBytes;

    progress.BeginTask(1, static_cast<int>(chunks));
    uint8_t buffer[kChunkBytes];
    for (uint64_t i = 0; i + 1 < chunks; ++i) {
        // A chunk that cannot be read is not sent: the player would start whatever it got.
        int32_t status = m_recoveryImage->ReadBytes(static_cast<uint32_t>(i * kChunkBytes), kChunkBytes, buffer);
        if (status == ERR_OK) status = WriteChunk(buffer, kChunkBytes);
        if (status != ERR_OK) return SetStatus(status);
        progress.Step(1);
    }
    std::memset(buffer, 0, sizeof buffer);
    int32_t status = m_recoveryImage->ReadBytes(static_cast<uint32_t>((chunks - 1) * kChunkBytes), kChunkBytes, buffer);
    if (status == ERR_OK) status = WriteChunk(buffer, lastLength);
    progress.Step(1);
    CloseDeviceHandle();
    return SetStatus(status);
}

void CBvRecoveryDev::CloseDeviceHandle() {
    if (m_handle == platform::kInvalidHandle) return;
    platform::Kernel().CloseHandle(m_handle);
    m_handle = platform::kInvalidHandle;
}

int32_t CBvRecoveryDev::Close() {
    m_recoveryImage.reset();
    if (g_completionEvent != platform::kNullHandle) {
        platform::Kernel().CloseHandle(g_completionEvent);
        g_completionEvent = platform::kNullHandle;
    }
    CloseDeviceHandle();
    return ERR_OK;
}
