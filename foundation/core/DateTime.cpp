/*
 * Converts between tick counts, calendar fields and ISO-style texts, and supplies the current
 * time. The two civil-day helpers do the calendar arithmetic, and FromCivil and ToCivil add the
 * time of day on top of them. The parsers consume a string_view from the left through small
 * readers, and give none as soon as a part fails. Conversions between local time and UTC ask the
 * system for the offset at a given instant. The only mutable state is the clock provider, which a
 * mutex guards.
 */
#include "foundation/core/DateTime.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <mutex>

#include <fmt/format.h>

namespace foundation {
namespace {

// Days from 0001-01-01 to the civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(int y, int m, int d) {
  // Counts January and February as the end of the previous year, so the leap day falls last and
  // the month formula below needs no leap case.
  y -= m <= 2;
  // Rounds down for negative years too, which keeps `yoe` within 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era has 146097 days. For 1970-01-01 the era is 4 and `doe` is 135080, so 584388 +
  // 135080 - 719468 gives 0.
  const std::int64_t daysSince1970 = era * 146097 + static_cast<std::int64_t>(doe) - 719468;
  return daysSince1970 + DateTime::UnixEpochTicks / TimeSpan::TicksPerDay;
}

// Inverse of DaysFromCivil, using the same March-based year. Day 0 gives z = 306, `yoe` 0, `doy`
// 306 and `mp` 10, which is January 1 of year 1.
void CivilFromDays(std::int64_t days, int& y, int& m, int& d) {
  std::int64_t z = days - DateTime::UnixEpochTicks / TimeSpan::TicksPerDay + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days gathered so far before dividing by 365; without that, the last days of
  // an era would spill into a following year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Months 1 and 2 belong to the next calendar year, undoing the shift made in DaysFromCivil.
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Offset of local time from UTC at the given UTC instant, in ticks.
std::int64_t LocalOffsetTicks(std::int64_t utcTicks) {
  std::time_t t = static_cast<std::time_t>((utcTicks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond);
  std::tm local{};
  localtime_r(&t, &local);
  return static_cast<std::int64_t>(local.tm_gmtoff) * TimeSpan::TicksPerSecond;
}

// Reads exactly `count` ASCII digits and advances `s` past them. On failure `s` stays where it
// was, but `out` may hold a partial number.
bool ReadDigits(std::string_view& s, int count, int& out) {
  if (s.size() < static_cast<size_t>(count)) return false;
  out = 0;
  for (int i = 0; i < count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  s.remove_prefix(count);
  return true;
}

// Reads ".fffffff" (1 to 7 digits) as ticks.
bool ReadFraction(std::string_view& s, std::int64_t& ticks) {
  ticks = 0;
  // A missing fraction is valid and counts as zero; a dot with no digit after it fails at the end.
  if (s.empty() || s[0] != '.') return true;
  s.remove_prefix(1);
  int n = 0;
  std::int64_t scale = TimeSpan::TicksPerSecond;
  while (!s.empty() && s[0] >= '0' && s[0] <= '9') {
    // Each digit is worth a tenth of the one before: ".5" adds 5 * 1,000,000 ticks. Digits past
    // the seventh are below one tick, so they are consumed but dropped.
    if (n < 7) {
      scale /= 10;
      ticks += (s[0] - '0') * scale;
    }
    s.remove_prefix(1);
    ++n;
  }
  return n > 0;
}

std::mutex g_clockMutex;
// Empty means the system clock. Read and replace it only with g_clockMutex held.
std::function<DateTime()> g_clockProvider;

}  // namespace

std::optional<TimeSpan> TimeSpan::Parse(std::string_view s) {
  bool negative = false;
  if (!s.empty() && s[0] == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  std::int64_t days = 0;
  // An optional day count ends with a dot before the hours.
  auto dot = s.find('.');
  auto colon = s.find(':');
  // A dot counts as the day separator only before the first colon, which tells "1.02:03:04" from
  // the fraction in "02:03:04.5".
  if (dot != std::string_view::npos && colon != std::string_view::npos && dot < colon) {
    for (char c : s.substr(0, dot)) {
      if (c < '0' || c > '9') return std::nullopt;
      days = days * 10 + (c - '0');
      // Checked at each digit so that a long day count is refused before it can overflow.
      if (days > 10'675'199) return std::nullopt;
    }
    if (dot == 0) return std::nullopt;
    s.remove_prefix(dot + 1);
  }
  // Takes one or two digits and stops, so a third digit is left over and fails the separator or
  // end check that follows.
  auto readNumber = [&](int& out) {
    size_t n = 0;
    out = 0;
    while (n < s.size() && n < 2 && s[n] >= '0' && s[n] <= '9') out = out * 10 + (s[n++] - '0');
    s.remove_prefix(n);
    return n > 0;
  };
  int h = 0, m = 0, sec = 0;
  std::int64_t frac = 0;
  if (!readNumber(h) || s.empty() || s[0] != ':') return std::nullopt;
  s.remove_prefix(1);
  if (!readNumber(m)) return std::nullopt;
  if (!s.empty() && s[0] == ':') {
    s.remove_prefix(1);
    if (!readNumber(sec) || !ReadFraction(s, frac)) return std::nullopt;
  }
  // Leftover text is refused, and hours stop at 23 because longer spans must use the day part.
  if (!s.empty() || h > 23 || m > 59 || sec > 59) return std::nullopt;
  std::int64_t t = days * TicksPerDay + h * TicksPerHour + m * TicksPerMinute + sec * TicksPerSecond + frac;
  return TimeSpan{negative ? -t : t};
}

// Writes the magnitude behind a single sign: minus 36 hours gives "-1.12:00:00". A zero day part
// or fraction is left out.
std::string TimeSpan::ToString() const {
  std::int64_t t = ticks < 0 ? -ticks : ticks;
  TimeSpan a{t};
  std::string out = ticks < 0 ? "-" : "";
  if (a.Days() > 0) out += fmt::format("{}.", a.Days());
  out += fmt::format("{:02}:{:02}:{:02}", a.Hours(), a.Minutes(), a.Seconds());
  if (t % TicksPerSecond) out += fmt::format(".{:07}", t % TicksPerSecond);
  return out;
}

// The fields are not range-checked here, so callers must pass a real date, as Parse makes sure of
// first.
DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) {
  return {DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
              minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond,
          kind};
}

DateTime DateTime::ToUniversalTime() const {
  if (kind == DateTimeKind::Utc) return *this;
  // The offset at the local reading is close enough to the offset at the instant except in the
  // hour around a daylight-saving change.
  std::int64_t guess = ticks - LocalOffsetTicks(ticks);
  // Looks the offset up again at the estimated instant. For a 12:00 reading at +2 hours the first
  // lookup gives 10:00 UTC, and the second uses the offset in force then.
  return {ticks - LocalOffsetTicks(guess), DateTimeKind::Utc};
}

DateTime DateTime::ToLocalTime() const {
  if (kind == DateTimeKind::Local) return *this;
  return {ticks + LocalOffsetTicks(ticks), DateTimeKind::Local};
}

// Expects ticks of zero or more, since division and remainder truncate toward zero. Fractions of a
// second are dropped.
void DateTime::ToCivil(int& year, int& month, int& day, int& hour, int& minute, int& second) const {
  std::int64_t days = ticks / TimeSpan::TicksPerDay;
  CivilFromDays(days, year, month, day);
  std::int64_t rest = ticks % TimeSpan::TicksPerDay;
  hour = static_cast<int>(rest / TimeSpan::TicksPerHour);
  minute = static_cast<int>(rest / TimeSpan::TicksPerMinute % 60);
  second = static_cast<int>(rest / TimeSpan::TicksPerSecond % 60);
}

int DateTime::Year() const {
  int y, m, d, h, mi, s;
  ToCivil(y, m, d, h, mi, s);
  return y;
}

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Also keeps the table index within bounds.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

std::optional<DateTime> DateTime::Parse(std::string_view s) {
  int y, mo, d, h = 0, mi = 0, sec = 0;
  std::int64_t frac = 0;
  if (!ReadDigits(s, 4, y) || s.empty() || s[0] != '-') return std::nullopt;
  s.remove_prefix(1);
  if (!ReadDigits(s, 2, mo) || s.empty() || s[0] != '-') return std::nullopt;
  s.remove_prefix(1);
  if (!ReadDigits(s, 2, d)) return std::nullopt;
  // The month is tested before the day, because DaysInMonth gives 0 for a month outside 1 to 12.
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo)) return std::nullopt;
  // The time is optional; without it the fields keep their zeros and the result is midnight.
  if (!s.empty() && (s[0] == 'T' || s[0] == ' ')) {
    s.remove_prefix(1);
    if (!ReadDigits(s, 2, h) || s.empty() || s[0] != ':') return std::nullopt;
    s.remove_prefix(1);
    if (!ReadDigits(s, 2, mi)) return std::nullopt;
    if (!s.empty() && s[0] == ':') {
      s.remove_prefix(1);
      if (!ReadDigits(s, 2, sec) || !ReadFraction(s, frac)) return std::nullopt;
    }
    if (h > 23 || mi > 59 || sec > 59) return std::nullopt;
  }
  DateTime local = FromCivil(y, mo, d, h, mi, sec, DateTimeKind::Local);
  // Added separately because FromCivil works in whole seconds.
  local.ticks += frac;
  if (s.empty()) return local;
  // The reading is already UTC, so the kind changes and the ticks do not.
  if (s == "Z") return DateTime{local.ticks, DateTimeKind::Utc};
  if (s[0] != '+' && s[0] != '-') return std::nullopt;
  int sign = s[0] == '-' ? -1 : 1;
  s.remove_prefix(1);
  int oh, om = 0;
  if (!ReadDigits(s, 2, oh)) return std::nullopt;
  // The colon and the offset minutes are optional, so "+05:30", "+0530" and "+05" are all
  // accepted.
  if (!s.empty() && s[0] == ':') s.remove_prefix(1);
  if (!s.empty() && !ReadDigits(s, 2, om)) return std::nullopt;
  if (!s.empty() || oh > 14 || om > 59) return std::nullopt;
  std::int64_t offset = sign * (oh * TimeSpan::TicksPerHour + om * TimeSpan::TicksPerMinute);
  // Local time is UTC plus the offset, so the offset is subtracted: 12:00+02:00 becomes 10:00 UTC.
  return DateTime{local.ticks - offset, DateTimeKind::Utc};
}

std::string DateTime::ToString() const {
  int y, mo, d, h, mi, s;
  ToCivil(y, mo, d, h, mi, s);
  std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", y, mo, d, h, mi, s);
  if (ticks % TimeSpan::TicksPerSecond) out += fmt::format(".{:07}", ticks % TimeSpan::TicksPerSecond);
  // Local and unspecified times get no suffix, so Parse reads both back as local.
  if (kind == DateTimeKind::Utc) out += 'Z';
  return out;
}

DateTime FromUnixTime(std::int64_t seconds, std::int64_t nanos) {
  constexpr std::int64_t kFirst = -DateTime::UnixEpochTicks / TimeSpan::TicksPerSecond;
  constexpr std::int64_t kLast = (DateTime::MaxTicks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond;
  // Clamped before the multiplication so the ticks fit. The lowest second lands on tick 0, and the
  // highest with full nanoseconds lands on MaxTicks.
  seconds = std::clamp(seconds, kFirst, kLast);
  nanos = std::clamp<std::int64_t>(nanos, 0, 999'999'999);
  return {DateTime::UnixEpochTicks + seconds * TimeSpan::TicksPerSecond + nanos / 100, DateTimeKind::Utc};
}

DateTime UtcClock::Now() {
  {
    std::lock_guard lock(g_clockMutex);
    // The provider runs with the lock held, so it must not call Now or SetProvider itself: the
    // mutex is not recursive.
    if (g_clockProvider) return g_clockProvider();
  }
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto t = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
  return {DateTime::UnixEpochTicks + t, DateTimeKind::Utc};
}

// Shares the lock with Now, so a swap waits for a running provider call to finish.
void UtcClock::SetProvider(std::function<DateTime()> provider) {
  std::lock_guard lock(g_clockMutex);
  g_clockProvider = std::move(provider);
}

}  // namespace foundation
