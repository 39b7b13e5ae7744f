#pragma once
// The game's logging facade in front of the engine's log. Every line of game code goes through it, so
// it reaches the console and the in-game console ring alike. Assertions compile to nothing: they never
// evaluate further, never log and never stop the game.
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "engine/Log.h"

class Debug {
 public:
  static void Log(std::string_view message) { engine::Log::Info("{}", message); }
  static void LogWarning(std::string_view message) { engine::Log::Warn("{}", message); }
  static void LogError(std::string_view message) { engine::Log::Error("{}", message); }
  static void LogException(const std::exception& failure) { engine::Log::Error("{}", failure.what()); }
  static void LogException(const std::exception_ptr& failure);

  template <class... Args>
  static void LogFormat(fmt::format_string<Args...> f, Args&&... args) {
    engine::Log::Info(f, std::forward<Args>(args)...);
  }
  template <class... Args>
  static void LogWarningFormat(fmt::format_string<Args...> f, Args&&... args) {
    engine::Log::Warn(f, std::forward<Args>(args)...);
  }
  template <class... Args>
  static void LogErrorFormat(fmt::format_string<Args...> f, Args&&... args) {
    engine::Log::Error(f, std::forward<Args>(args)...);
  }

  // Do nothing, whatever they are given.
  template <class... Args>
  static void Assert(Args&&...) {}
  template <class... Args>
  static void AssertFormat(Args&&...) {}
  template <class... Args>
  static void LogAssertion(Args&&...) {}
  template <class... Args>
  static void LogAssertionFormat(Args&&...) {}

#ifdef NDEBUG
  static constexpr bool isDebugBuild = false;
#else
  static constexpr bool isDebugBuild = true;
#endif
};
