/*
 * Keeps simulated time as an atomic millisecond count that advances through Sleep, AdvanceMs and
 * AdvanceTo. From that count it derives Unix-style seconds, the tick count and the local calendar
 * date. Sleep advances the count instead of waiting.
 */
#include "sim/pc/virtual_clock.h"

namespace sim {

std::int64_t VirtualClock::Time() {
    return kEpochSeconds + static_cast<std::int64_t>(NowMs() / 1000);
}

// Truncated to 32 bits, so the tick count wraps after 2^32 ms, about 49.7 days.
std::uint32_t VirtualClock::TickCount() { return static_cast<std::uint32_t>(NowMs()); }

void VirtualClock::Sleep(std::uint32_t milliseconds) { AdvanceMs(milliseconds); }

// The proleptic Gregorian calendar from a count of days since 1970-01-01, in eras of 400 years
// (146097 days) whose years start on 1 March, so the leap day ends a year.
void VirtualClock::GetLocalTime(platform::CalendarTime& now) {
    const std::int64_t seconds = Time() + std::int64_t{m_utcOffsetMinutes} * 60;
    std::int64_t days = seconds / 86400;
    std::int64_t secondOfDay = seconds % 86400;
    // Division truncates toward zero, so one second before midnight of day 0 gives days 0 and -1
    // seconds, corrected here to day -1 at 86399.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    days += 719468;  // from 0000-03-01
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const std::int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    // Example: day 0 becomes 719468, era 4, day of era 135080, year of era 369, day of year 306,
    // month 1, so 1970-01-01; January and February count in the next year.
    now.year = static_cast<std::uint16_t>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    now.month = static_cast<std::uint16_t>(month);
    now.day = static_cast<std::uint16_t>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    now.hour = static_cast<std::uint16_t>(secondOfDay / 3600);
    now.minute = static_cast<std::uint16_t>(secondOfDay / 60 % 60);
    now.second = static_cast<std::uint16_t>(secondOfDay % 60);
}

uint64_t VirtualClock::NowMs() const { return m_nowMs.load(std::memory_order_acquire); }

void VirtualClock::AdvanceMs(uint64_t milliseconds) {
    m_nowMs.fetch_add(milliseconds, std::memory_order_acq_rel);
}

void VirtualClock::AdvanceTo(uint64_t ms) {
    uint64_t now = m_nowMs.load(std::memory_order_acquire);
    // On failure compare_exchange_weak reloads now, so the loop retries until the count is at
    // least ms; it never moves the clock backwards.
    while (now < ms && !m_nowMs.compare_exchange_weak(now, ms, std::memory_order_acq_rel)) {
    }
}

}  // namespace sim
