/*
 * Keeps the current ISweep in one atomic pointer, which Sweep() reads and InstallSweep swaps.
 */
#include "platform/sweep.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
std::atomic<ISweep*> g_sweep{nullptr};
}  // namespace

ISweep& Sweep() {
    ISweep* current = g_sweep.load(std::memory_order_acquire);
    if (current == nullptr) {
        std::fputs("platform: no clean-up system installed\n", stderr);
        std::abort();
    }
    return *current;
}

// Exchange hands back the previous pointer, which ScopedSweep restores; null uninstalls.
ISweep* InstallSweep(ISweep* sweep) { return g_sweep.exchange(sweep, std::memory_order_acq_rel); }

}  // namespace platform
