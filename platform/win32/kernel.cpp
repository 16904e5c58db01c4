/*
 * Maps the kernel-object interface onto Win32 events, mutexes, threads, waits and handle closing,
 * reinterpreting the seam's Handle as HANDLE and back. Thread creation heap-allocates a
 * ThreadStart that carries the seam's procedure and parameter into RunThread, the __stdcall
 * adapter Windows calls.
 */
#include <new>

#include "platform/win32/services.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace win32 {

namespace {

HANDLE ToWin(Handle h) { return reinterpret_cast<HANDLE>(h); }
Handle FromWin(HANDLE h) { return reinterpret_cast<Handle>(h); }

// The seam's thread procedure uses the C calling convention, Windows' the __stdcall one.
struct ThreadStart {
    ThreadProc proc;
    void* parameter;
};

// The record is copied and freed before the procedure runs, so the new thread owns the allocation.
// The procedure's return value becomes the thread's exit code.
DWORD WINAPI RunThread(LPVOID context) {
    ThreadStart start = *static_cast<ThreadStart*>(context);
    delete static_cast<ThreadStart*>(context);
    return start.proc(start.parameter);
}

}  // namespace

Handle Kernel::CreateEvent(bool manualReset, bool initiallySignalled) {
    return FromWin(::CreateEventW(nullptr, manualReset, initiallySignalled, nullptr));
}

bool Kernel::SetEvent(Handle event) { return ::SetEvent(ToWin(event)) != 0; }

bool Kernel::ResetEvent(Handle event) { return ::ResetEvent(ToWin(event)) != 0; }

Handle Kernel::CreateMutex(bool initiallyOwned, const std::wstring& name) {
    return FromWin(::CreateMutexW(nullptr, initiallyOwned, name.c_str()));
}

Handle Kernel::CreateThread(ThreadProc proc, void* parameter) {
    ThreadStart* start = new (std::nothrow) ThreadStart{proc, parameter};
    if (start == nullptr) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return kNullHandle;
    }
    DWORD threadId = 0;
    HANDLE thread = ::CreateThread(nullptr, 0, RunThread, start, 0, &threadId);
    // If no thread was created, RunThread never runs to free the record, so it is freed here. The
    // last error is saved around the delete so the caller still sees the cause.
    if (thread == nullptr) {
        DWORD error = ::GetLastError();
        delete start;
        ::SetLastError(error);
    }
    return FromWin(thread);
}

std::uint32_t Kernel::WaitForSingleObject(Handle object, std::uint32_t timeoutMs,
                                          bool alertable) {
    return ::WaitForSingleObjectEx(ToWin(object), timeoutMs, alertable);
}

bool Kernel::CloseHandle(Handle object) { return ::CloseHandle(ToWin(object)) != 0; }

}  // namespace win32
}  // namespace platform
