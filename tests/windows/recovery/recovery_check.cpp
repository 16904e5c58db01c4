// recovery_check.exe: the recovery device on the real Windows API. The check script puts a
// FIFO behind "\\.\BvMp3RecDevice3" (a DOS device of the Wine prefix) and reads what arrives
// on the Linux side. One "key: value" a line; the script compares them.
//
//   recovery_check seam    one overlapped write through the platform seam: where and when its
//                          completion routine runs
//   recovery_check send    OpenRecoveryPlayer and RecoveryDownload of usbmsc.sb (current folder)
//
// With nobody reading the FIFO, `send` shows a write that does not complete in time.
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/config_info.h"
#include "device/recovery_dev.h"
#include "engine/updater.h"
#include "platform/file_access.h"
#include "platform/platform.h"
#include "platform/win32/win32_platform.h"
// windows.h without the A/W macros that share names with the seam.
#include "platform/win32/windows_api.h"
#include "ui/progress.h"

namespace {

const wchar_t kDevice[] = L"\\\\.\\BvMp3RecDevice3";

struct Completion {
    int runs = 0;
    std::uint32_t error = 0;
    std::uint32_t bytes = 0;
    DWORD thread = 0;
    platform::Overlapped* record = nullptr;
};
Completion g_done;

void OnWritten(std::uint32_t error, std::uint32_t bytes, platform::Overlapped* record) {
    ++g_done.runs;
    g_done.error = error;
    g_done.bytes = bytes;
    g_done.thread = GetCurrentThreadId();
    g_done.record = record;
}

std::uint32_t PollAlertably(void* event) {
    return platform::Kernel().WaitForSingleObject(*static_cast<platform::Handle*>(event), 0, true);
}

int Seam() {
    platform::Handle device =
        platform::DeviceIo().CreateFile(kDevice, platform::kGenericRead | platform::kGenericWrite,
                                        platform::kFileShareRead, platform::kOpenExisting,
                                        platform::kFileFlagOverlapped);
    if (device == platform::kInvalidHandle) {
        std::printf("open: failed %u\n", static_cast<unsigned>(platform::System().GetLastError()));
        return 1;
    }
    platform::Handle event = platform::Kernel().CreateEvent(true, false);
    static std::uint8_t chunk[4096];
    platform::Overlapped record;
    std::printf("write started: %d\n", platform::DeviceIo().WriteFileEx(device, chunk, sizeof chunk, &record, OnWritten));

    // Each wait before its line: the routine's count is read after the wait has returned.
    std::uint32_t wait = platform::Kernel().WaitForSingleObject(event, 0, false);
    std::printf("plain wait: 0x%x runs %d\n", static_cast<unsigned>(wait), g_done.runs);
    platform::Handle other = platform::Kernel().CreateThread(PollAlertably, &event);
    platform::Kernel().WaitForSingleObject(other, platform::kInfinite, false);
    DWORD otherResult = 0;
    GetExitCodeThread(reinterpret_cast<HANDLE>(other), &otherResult);
    platform::Kernel().CloseHandle(other);
    std::printf("alertable wait of another thread: 0x%x runs %d\n", static_cast<unsigned>(otherResult), g_done.runs);
    platform::Kernel().SetEvent(event);
    wait = platform::Kernel().WaitForSingleObject(event, 1000, true);
    std::printf("alertable wait, event set: 0x%x runs %d\n", static_cast<unsigned>(wait), g_done.runs);
    platform::Kernel().ResetEvent(event);
    wait = platform::Kernel().WaitForSingleObject(event, 1000, true);
    std::printf("alertable wait: 0x%x runs %d\n", static_cast<unsigned>(wait), g_done.runs);
    std::printf("routine: error %u bytes %u on the writing thread %d with its record %d\n",
                static_cast<unsigned>(g_done.error), static_cast<unsigned>(g_done.bytes),
                g_done.thread == GetCurrentThreadId(), g_done.record == &record);
    platform::Kernel().CloseHandle(event);
    platform::Kernel().CloseHandle(device);
    return 0;
}

class Counter : public CBvProgress {
public:
    void SetTotalTasks(int) override {}
    void BeginTask(int code, int total) override {
        taskCode = code;
        chunks = total;
    }
    void Step(int advance) override { steps += advance; }
    void StepTotal() override {}

    int taskCode = 0, chunks = 0, steps = 0;
};

int Send() {
    CBvConfigInfo config;
    CBvUpdater engine(&config);
    const int32_t opened = engine.OpenRecoveryPlayer();
    std::printf("open: %d\n", static_cast<int>(opened));
    if (opened != ERR_OK) return 1;
    const CBvRecoveryDev& device = *engine.GetRecoveryDevice();
    const std::wstring& name = device.GetDeviceName();  // ASCII
    std::printf("device: %s\n", std::string(name.begin(), name.end()).c_str());
    std::printf("system error: %d\n", static_cast<int>(device.GetSystemError()));
    Counter counter;
    const int32_t downloaded = engine.RecoveryDownload(counter);
    std::printf("download: %d\n", static_cast<int>(downloaded));
    std::printf("task: %d chunks %d steps %d\n", counter.taskCode, counter.chunks, counter.steps);
    std::printf("recovery device kept: %d\n", engine.GetRecoveryDevice() != nullptr);
    // A completion routine still queued now would run into a device that no longer exists.
    std::printf("routines still queued: %d\n", SleepEx(0, TRUE) == WAIT_IO_COMPLETION);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    platform::Install(&platform::win32::Instance());
    const std::string mode = argc > 1 ? argv[1] : "";
    int result = 2;
    if (mode == "seam") result = Seam();
    if (mode == "send") result = Send();
    std::fflush(stdout);
    return result;
}
