#pragma once
// Date-times as tick counts (100-nanosecond units since 0001-01-01 00:00:00) with a kind, the form the
// stored records keep. The 64-bit stored form packs the ticks into the low 62 bits and the kind into the
// top two. Time spans are signed tick counts. Texts are ISO-8601 and never depend on the locale.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

struct TimeSpan {
  static constexpr std::int64_t TicksPerMillisecond = 10'000;
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

  std::int64_t ticks = 0;

  static constexpr TimeSpan FromSeconds(double s) { return {static_cast<std::int64_t>(s * TicksPerSecond)}; }
  static constexpr TimeSpan FromMinutes(double m) { return {static_cast<std::int64_t>(m * TicksPerMinute)}; }
  static constexpr TimeSpan FromHours(double h) { return {static_cast<std::int64_t>(h * TicksPerHour)}; }
  static constexpr TimeSpan FromMilliseconds(double ms) {
    return {static_cast<std::int64_t>(ms * TicksPerMillisecond)};
  }
  constexpr double TotalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }
  constexpr double TotalMinutes() const { return static_cast<double>(ticks) / TicksPerMinute; }
  constexpr double TotalHours() const { return static_cast<double>(ticks) / TicksPerHour; }
  // Components of the absolute value's clock form (days, hours 0-23, minutes 0-59, seconds 0-59).
  constexpr std::int64_t Days() const { return ticks / TicksPerDay; }
  constexpr int Hours() const { return static_cast<int>((ticks / TicksPerHour) % 24); }
  constexpr int Minutes() const { return static_cast<int>((ticks / TicksPerMinute) % 60); }
  constexpr int Seconds() const { return static_cast<int>((ticks / TicksPerSecond) % 60); }
  constexpr TimeSpan operator-() const { return {-ticks}; }
  constexpr TimeSpan operator+(TimeSpan o) const { return {ticks + o.ticks}; }
  constexpr TimeSpan operator-(TimeSpan o) const { return {ticks - o.ticks}; }
  constexpr auto operator<=>(const TimeSpan&) const = default;

  // "[-][d.]hh:mm[:ss[.fffffff]]"; none for anything else.
  static std::optional<TimeSpan> Parse(std::string_view text);
  std::string ToString() const;
};

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

struct DateTime {
  static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999LL;  // 9999-12-31 23:59:59.9999999
  static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000LL;

  std::int64_t ticks = 0;
  DateTimeKind kind = DateTimeKind::Unspecified;

  constexpr DateTime() = default;
  constexpr DateTime(std::int64_t t, DateTimeKind k = DateTimeKind::Unspecified) : ticks(t), kind(k) {}
  static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            DateTimeKind kind = DateTimeKind::Utc);

  // The 64-bit stored form: ticks in the low 62 bits, kind in the top two.
  constexpr std::int64_t ToBinary() const {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(kind) << 62) |
                                     (static_cast<std::uint64_t>(ticks) & ((1ULL << 62) - 1)));
  }
  static constexpr DateTime FromBinary(std::int64_t binary) {
    auto u = static_cast<std::uint64_t>(binary);
    return {static_cast<std::int64_t>(u & ((1ULL << 62) - 1)), static_cast<DateTimeKind>((u >> 62) & 3)};
  }

  // Local and unspecified times are taken as device local time.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;

  void ToCivil(int& year, int& month, int& day, int& hour, int& minute, int& second) const;
  int Year() const;
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  constexpr DateTime operator+(TimeSpan s) const { return {ticks + s.ticks, kind}; }
  constexpr DateTime operator-(TimeSpan s) const { return {ticks - s.ticks, kind}; }
  constexpr TimeSpan operator-(DateTime o) const { return {ticks - o.ticks}; }
  // Compares instants by ticks alone, as the stored records do.
  constexpr bool operator==(const DateTime& o) const { return ticks == o.ticks; }
  constexpr auto operator<=>(const DateTime& o) const { return ticks <=> o.ticks; }

  // ISO-8601 with an optional fraction and an optional "Z" or "+hh:mm" offset. A text with an offset
  // gives a UTC time; without one, a time of the local kind.
  static std::optional<DateTime> Parse(std::string_view text);
  // "yyyy-MM-ddTHH:mm:ss[.fffffff]" with "Z" for UTC times.
  std::string ToString() const;
};

// The one source of "now" for the stored records and the upload schedule: the system clock unless a
// provider was set (tests and the developer tools' clock set one).
class UtcClock {
 public:
  static DateTime Now();
  static void SetProvider(std::function<DateTime()> provider);  // none restores the system clock
};

// 1970-01-01 00:00:00 UTC.
inline constexpr DateTime UnixEpoch{DateTime::UnixEpochTicks, DateTimeKind::Utc};
inline constexpr DateTime FromMillisecondsSinceUnixEpoch(std::int64_t milliseconds) {
  return UnixEpoch + TimeSpan{milliseconds * TimeSpan::TicksPerMillisecond};
}
// A UTC time given as seconds and nanoseconds since the Unix epoch (the server's timestamps). The seconds
// are held to the years a date can show (0001 to 9999): one outside them is damage, and its ticks would
// not fit.
DateTime FromUnixTime(std::int64_t seconds, std::int64_t nanos = 0);

}  // namespace foundation
