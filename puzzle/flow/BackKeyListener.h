#pragma once
// The back key during play: it takes the settings window's give-up decision, and only while the level may
// be given up (after the start screen, not after a clear or a booked failure, not while a dialog on top owns
// the key). It registers with the interface's back-key arbitration, which the app provides; a press while
// the listener is marked as ignoring brings the framework's notice instead. One press leads to at most one
// decision: the loop waits for it to finish, then half a second, before it listens again.
#include <memory>

#include "engine/Disposable.h"
#include "engine/Task.h"

namespace puzzle::flow {

class LevelFlow;
class SettingsWindow;
namespace gameover {
class GameOverScreen;
}

// The back-key arbitration of the user interface, as the level sees it.
class IBackKeyArbiter {
 public:
  virtual ~IBackKeyArbiter() = default;
  virtual void AddOwner(const void* owner) = 0;
  virtual void RemoveOwner(const void* owner) = 0;
  virtual void AddIgnore(const void* owner) = 0;
  virtual void RemoveIgnore(const void* owner) = 0;
  // True when a press waits for `owner` (the topmost, not ignored); the press is taken.
  virtual bool IsDown(const void* owner) = 0;
};

class BackKeyListener {
 public:
  BackKeyListener(LevelFlow& flow, SettingsWindow& settings, gameover::GameOverScreen& gameOver);
  ~BackKeyListener();
  // Registers (ignored until play is enabled), subscribes and starts the loop; nothing without an arbiter.
  void Start();
  engine::Task<void> TryGiveup();
  bool IsTaskKill = false;
  int Decisions = 0;

 private:
  engine::Task<void> Loop();
  IBackKeyArbiter* Arbiter() const;
  LevelFlow& m_flow;
  SettingsWindow& m_settings;
  gameover::GameOverScreen& m_gameOver;
  engine::CompositeDisposable m_disposer;
  std::shared_ptr<engine::CancellationTokenSource> m_loopCancel = std::make_shared<engine::CancellationTokenSource>();
  bool m_registered = false;
};

}  // namespace puzzle::flow
