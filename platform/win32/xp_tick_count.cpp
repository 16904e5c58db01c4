// The import slot of GetTickCount64, filled by this object instead of kernel32's import
// library. The runtime of the posix thread model (libwinpthread, linked in statically) times
// its waits with GetTickCount64, which Windows XP's kernel32 does not export; imported
// directly, it keeps every program and DLL from loading on XP at all. The slot's function takes
// kernel32's GetTickCount64 where there is one and otherwise extends GetTickCount to 64 bits.
// It runs before the platform seam exists (in the runtime's waits), so it asks Windows itself.
#include <atomic>
#include <cstdint>

#include "platform/win32/tick_count_wrap.h"
#include "platform/win32/windows_api.h"

namespace {

using TickCount64 = ULONGLONG(WINAPI*)();

std::atomic<std::uint64_t> g_lastTick{0};
std::atomic<TickCount64> g_kernelTickCount64{nullptr};
std::atomic<bool> g_looked{false};

ULONGLONG WINAPI ExtendedTickCount() {
    std::uint64_t last = g_lastTick.load();
    for (;;) {
        const std::uint64_t next = platform::win32::ExtendTickCount(last, ::GetTickCount());
        if (g_lastTick.compare_exchange_weak(last, next)) return next;
    }
}

ULONGLONG WINAPI AnyTickCount64() {
    // Two threads may look it up at once; both find the same answer.
    if (!g_looked.load(std::memory_order_acquire)) {
        HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
        FARPROC found = kernel != nullptr ? ::GetProcAddress(kernel, "GetTickCount64") : nullptr;
        g_kernelTickCount64.store(reinterpret_cast<TickCount64>(reinterpret_cast<void*>(found)),
                                  std::memory_order_relaxed);
        g_looked.store(true, std::memory_order_release);
    }
    const TickCount64 kernelTickCount64 = g_kernelTickCount64.load(std::memory_order_relaxed);
    return kernelTickCount64 != nullptr ? kernelTickCount64() : ExtendedTickCount();
}

}  // namespace

// The name the linker resolves a __declspec(dllimport) call through (i686 decorates it).
#if defined(_WIN64)
#define BV_TICK_COUNT_64_SLOT "__imp_GetTickCount64"
#else
#define BV_TICK_COUNT_64_SLOT "__imp__GetTickCount64@0"
#endif
extern "C" {
extern const TickCount64 g_tickCount64Slot __asm__(BV_TICK_COUNT_64_SLOT);
const TickCount64 g_tickCount64Slot = AnyTickCount64;
}
