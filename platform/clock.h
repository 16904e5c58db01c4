#pragma once
// Time and sleep. On the simulated PC this is a virtual clock: sleeping advances it at once.
#include <cstdint>

namespace platform {

// A date and time of day on the calendar, as Windows' SYSTEMTIME carries them.
struct CalendarTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;  // 1-12
    std::uint16_t day = 0;    // 1-31
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
};

class IClock {
public:
    virtual ~IClock() = default;

    // Seconds since 1970-01-01 00:00 UTC (as the C library's time()).
    virtual std::int64_t Time() = 0;
    // Milliseconds since start-up; wraps after about 49.7 days, as GetTickCount does.
    virtual std::uint32_t TickCount() = 0;
    virtual void Sleep(std::uint32_t milliseconds) = 0;
    // The current date and time in the PC's time zone (GetLocalTime).
    virtual void GetLocalTime(CalendarTime& now) = 0;
};

}  // namespace platform
