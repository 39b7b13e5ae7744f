/*
 * Keeps reminder texts in two maps and turns them into notifications on the device. A setup call
 * stores its message and signals a change; Update lets the signal through after a quiet period,
 * and the refresh that follows clears the device's schedule and registers both maps anew. The
 * first signal let through also releases the start-up task, which switches notifications on if the
 * app data says so. The cancellation source doubles as the switch: while it is null, a refresh
 * registers nothing.
 */
#include "services/notifications/LocalNotification.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/services/LocalNotifications.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/Services.h"
#include "services/dev/DebugService.h"

namespace services {
namespace {

using foundation::DateTime;
using foundation::DateTimeKind;
using foundation::TimeSpan;

// Null without an engine or a notification service. The callers check for it, and the reminders
// are kept in the maps either way.
engine::ILocalNotifications* Device() {
  return engine::Engine::HasCurrent() ? engine::Engine::Current().GetService<engine::ILocalNotifications>() : nullptr;
}

// The time comes from DebugService, so the choice of year and the day the long-time-no-see spans
// count from both follow that clock.
DateTime LocalNow() { return DebugService::UtcNow().ToLocalTime(); }

// Drops the part of the day already gone: 3 May 14:30 becomes 3 May 00:00, of the same kind.
DateTime DateOf(DateTime t) { return {t.ticks - t.ticks % TimeSpan::TicksPerDay, t.kind}; }

}  // namespace

void LocalNotification::AwakeChild() {
  m_changeSubscription = m_initializeTimerSubject.AsObservable().Subscribe([this](const engine::Unit&) {
    m_changePending = true;
    // Each signal starts the quiet period again: signals at 0, 1 and 2 seconds lead to one
    // refresh, at about 5 seconds.
    m_lastChange = engine::Engine::Current().time.unscaledTime;
  });
  if (auto* device = Device()) device->RegisterChannel({ChannelId, "Local", "Channel Description", 3, true});
  // Every firing of the throttled stream refreshes.
  m_throttled.AsObservable().Subscribe([this](const engine::Unit&) { UpdateNotifications(); })
      .AddTo(gameObject()->disposables());
  if (auto* registry = foundation::FindService<foundation::IScriptTargetRegistry>())
    registry->AddTarget(static_cast<LocalNotification*>(this), "LocalNotification");
  StartupTask(GetCancellationTokenOnDestroy()).Forget();
}

void LocalNotification::Update() {
  if (!m_changePending) return;
  // The small tolerance lets a difference that rounding leaves just under 3 seconds count as 3.
  if (engine::Engine::Current().time.unscaledTime - m_lastChange < ThrottleSeconds - 1e-9) return;
  // Cleared before the stream fires, so a change signalled during the refresh starts a new quiet
  // period instead of being wiped out.
  m_changePending = false;
  m_firstFired = true;
  m_throttled.OnNext(engine::Unit{});
}

void LocalNotification::OnDestroy() {
  SingletonBehaviour<LocalNotification>::OnDestroy();
  m_changeSubscription.Dispose();
  // Ends the hourly loop but, unlike DisableNotifications, leaves the device's schedule alone: the
  // reminders are meant for the time when the game is not running.
  if (m_cancellationTokenSource) m_cancellationTokenSource->Cancel();
  m_cancellationTokenSource.reset();
}

engine::Task<void> LocalNotification::StartupTask(engine::CancellationToken alive) {
  // The scripts' first setup call and 3 quiet seconds after it. (The remote push registration of a phone
  // would be awaited here; the desktop has none.)
  co_await engine::WaitUntil([this] { return m_firstFired; }, alive);
  // The firing that released this task has its own refresh, which only cancels while the switch is
  // off; the registration comes from enabling here. If a script has enabled notifications already,
  // the call returns false and changes nothing.
  auto* app = foundation::AppData::TryInstance();
  if (app && app->IsNotificationsEnable()) EnableNotifications();
}

engine::Task<void> LocalNotification::HourlyRefresh(engine::CancellationToken token) {
  while (!token.IsCancellationRequested()) {
    // Refreshing before the delay registers the reminders on enabling, not an hour later. The
    // repeats keep the long-time-no-see days counted from the current date when the game runs past
    // midnight.
    UpdateNotifications();
    co_await engine::DelayUnscaled(RefreshIntervalSeconds, token);
  }
}

bool LocalNotification::SetEnableNotifications(bool enable) {
  return enable ? EnableNotifications() : DisableNotifications();
}

bool LocalNotification::EnableNotifications() {
  // A source that exists means a loop was started; going on would start a second one beside it.
  if (m_cancellationTokenSource) return false;
  m_cancellationTokenSource = std::make_unique<engine::CancellationTokenSource>();
  auto linked = engine::CancellationTokenSource::CreateLinkedTokenSource(m_cancellationTokenSource->Token(),
                                                                        GetCancellationTokenOnDestroy());
  *m_cancellationTokenSource = std::move(linked);
  // The source has to be in place before the loop starts, because UpdateNotifications reads it
  // through IsEnabled and would otherwise register nothing.
  HourlyRefresh(m_cancellationTokenSource->Token()).Forget();
  return true;
}

bool LocalNotification::DisableNotifications() {
  if (!m_cancellationTokenSource) return false;
  m_cancellationTokenSource->Cancel();
  // This is what makes IsEnabled false. The maps keep their messages, so enabling again registers
  // them without the scripts handing them in anew.
  m_cancellationTokenSource.reset();
  if (auto* device = Device()) device->CancelAll();
  return true;
}

void LocalNotification::SignalChange() { m_initializeTimerSubject.OnNext(engine::Unit{}); }

void LocalNotification::SetupLongTimeNoSeeNotification(TimeSpan timeSpan, const std::string& title,
                                                       const std::string& message, const std::string& largeIconName) {
  {
    std::lock_guard lock(m_lockObject);
    // The span is the key, so a second reminder for the same span replaces the first. The date
    // stays unset because each refresh works it out from the current day.
    m_longTimeNoSeeMessages[timeSpan] = {DateTime{}, title, message, largeIconName};
  }
  SignalChange();
}

void LocalNotification::SetupScheduledNotification(const std::string& id, DateTime fireTime, const std::string& title,
                                                   const std::string& message, const std::string& largeIconName) {
  DateTime local = fireTime.ToLocalTime();
  const DateTime now = LocalNow();
  // A time still to come is kept as given, even years ahead. A passed one tries this year first,
  // then the next: on 10 June 2024, 5 March 2023 becomes 5 March 2024, which has passed too, and
  // so 5 March 2025.
  if (local < now) {
    // Both tries start from the date as given, so a leap day is not lost on the way: on 1 May
    // 2027, 29 February 2024 first gives 1 March 2027 and then 29 February 2028, not 1 March 2028.
    const DateTime base = local;
    local = GetYearDateTime(now.Year(), base);
    if (local < now) local = GetYearDateTime(now.Year() + 1, base);
  }
  {
    std::lock_guard lock(m_lockObject);
    // Setting up the same id again replaces its reminder.
    m_scheduledMessages[id] = {local, title, message, largeIconName};
  }
  SignalChange();
}

DateTime LocalNotification::GetYearDateTime(int year, DateTime base) {
  int y, month, day, hour, minute, second;
  // Only whole seconds are carried over; a fraction of a second in the base is dropped.
  base.ToCivil(y, month, day, hour, minute, second);
  if (month == 2 && day == 29 && !DateTime::IsLeapYear(year)) {
    month = 3;
    day = 1;
  }
  return DateTime::FromCivil(year, month, day, hour, minute, second, base.kind);
}

void LocalNotification::UpdateNotifications() {
  // The mutex must be recursive: RegisterLocalNotification locks it again on this thread for every
  // message.
  std::lock_guard lock(m_lockObject);
  ++m_refreshCount;
  auto* device = Device();
  // Comes before the check of the switch, so a refresh while switched off still clears the
  // schedule, and while on it keeps reminders from being registered twice.
  if (device) device->CancelAllScheduled();
  if (!IsEnabled()) return;
  const DateTime today = DateOf(LocalNow());
  // Counts from today's midnight, not from the present time: on 10 May at 22:00 a span of 3 days
  // gives 13 May 19:00, and one of 36 hours reaches 11 May 12:00, cut back to midnight and set to
  // 19:00.
  for (const auto& [span, message] : m_longTimeNoSeeMessages)
    RegisterLocalNotification(DateOf(today + span) + TimeSpan::FromHours(19), message);
  for (const auto& [id, message] : m_scheduledMessages) RegisterLocalNotification(message.m_fireTime, message);
}

int LocalNotification::RegisterLocalNotification(DateTime fireTime, const NotificationMessage& message) {
  std::lock_guard lock(m_lockObject);
  auto* device = Device();
  // Without a device nothing is scheduled and the answer is 0.
  if (!device) return 0;
  engine::LocalNotificationRequest request;
  request.channelId = ChannelId;
  request.title = message.m_title;
  request.text = message.m_message;
  // Marks the ticks as local time without converting them; the callers pass local times already.
  request.fireTime = DateTime{fireTime.ticks, DateTimeKind::Local}.ToString();
  request.smallIcon = SmallIconName;
  request.largeIcon = message.m_largeIconName;
  request.autoCancel = true;
  const int id = device->Schedule(request);
  engine::Log::Warn("RegisterLocalNotification:at={}, id={}", request.fireTime, id);
  return id;
}

void LocalNotification::OnApplicationPause(bool paused) {
  // Coming back counts as a visit, so the long-time-no-see reminders move on to count from today.
  if (!paused) UpdateNotifications();
}

const foundation::ScriptBinding& LocalNotification::GetBinding() const {
  using foundation::ScriptArguments;
  using foundation::ScriptResult;
  // Built once, on the first call, and shared from then on; the handlers capture nothing and get
  // their target as an argument.
  static const foundation::ScriptBinding binding = [] {
    foundation::ScriptBinding b("LocalNotification");
    b.Custom<LocalNotification>("SetupLongTimeNoSeeNotification",
                                {"timeSpan", "title", "message", {"largeIconName", ""}},
                                [](LocalNotification& self, const ScriptArguments& a) {
                                  // A span as "[d.]hh:mm[:ss]" or a number of seconds.
                                  const auto& node = a.Node(0);
                                  std::optional<TimeSpan> span;
                                  if (node.IsType<std::string>()) span = TimeSpan::Parse(node.Get<std::string>());
                                  else span = TimeSpan::FromSeconds(node.Get<double>());
                                  // An unreadable text and a negative span are both refused before
                                  // anything is stored. A number counts seconds, so 86400 means
                                  // one day and replaces a reminder set with the same span as
                                  // text.
                                  if (!span || span->ticks < 0)
                                    throw foundation::InvalidOperationException("timeSpan: not a time span");
                                  self.SetupLongTimeNoSeeNotification(*span, a.Get<std::string>(1),
                                                                      a.Get<std::string>(2), a.Get<std::string>(3));
                                  return ScriptResult();
                                })
        .Custom<LocalNotification>("SetupScheduledNotification",
                                   {"id", "fireTime", "title", "message", {"largeIconName", ""}},
                                   [](LocalNotification& self, const ScriptArguments& a) {
                                     const auto when = DateTime::Parse(a.Get<std::string>(1));
                                     if (!when) throw foundation::InvalidOperationException("fireTime: not a date");
                                     self.SetupScheduledNotification(a.Get<std::string>(0), *when,
                                                                     a.Get<std::string>(2), a.Get<std::string>(3),
                                                                     a.Get<std::string>(4));
                                     return ScriptResult();
                                   })
        .Custom<LocalNotification>("RefleshMessages", {},
                                   [](LocalNotification& self, const ScriptArguments&) {
                                     self.RefleshMessages();
                                     return ScriptResult();
                                   })
        .Custom<LocalNotification>("SaveMessages", {},
                                   [](LocalNotification&, const ScriptArguments&) { return ScriptResult(); })
        .Custom<LocalNotification>("SetEnableNotifications", {"enable"},
                                   [](LocalNotification& self, const ScriptArguments& a) {
                                     // The script gets false when the switch was already in the
                                     // state it asked for.
                                     return ScriptResult(foundation::JsonValue(self.SetEnableNotifications(a.Get<bool>(0))));
                                   });
    return b;
  }();
  return binding;
}

}  // namespace services
