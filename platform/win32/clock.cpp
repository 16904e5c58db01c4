/*
 * Forwards the clock interface to the C runtime and Windows: wall time in seconds from time(), a
 * 32-bit millisecond tick count that wraps, sleeps, and the local calendar time.
 */
#include <ctime>

#include "platform/win32/services.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace win32 {

std::int64_t Clock::Time() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::uint32_t Clock::TickCount() { return ::GetTickCount(); }

void Clock::Sleep(std::uint32_t milliseconds) { ::Sleep(milliseconds); }

// Only the date and whole-second fields are copied; the system's milliseconds and weekday are
// dropped.
void Clock::GetLocalTime(CalendarTime& now) {
    SYSTEMTIME local;
    ::GetLocalTime(&local);
    now.year = local.wYear;
    now.month = local.wMonth;
    now.day = local.wDay;
    now.hour = local.wHour;
    now.minute = local.wMinute;
    now.second = local.wSecond;
}

}  // namespace win32
}  // namespace platform
