#pragma once
// What a speaking object needs of whatever shows its lines: the text-display face shared by the speech
// balloon and the console window, the tap wait behind every line that waits for the player, and the way
// to close the balloons left floating on screen. The dialogs and the balloon manager implement these and
// enter themselves in the script registry, where speakers find the first one of each type.
#include <string>

#include "engine/Math.h"
#include "engine/Task.h"

namespace script {

class IBalloon {
 public:
  virtual ~IBalloon() = default;
  virtual std::string LabelMsg() const = 0;
  virtual void SetLabelMsg(const std::string& label) = 0;
  virtual std::string TextMsg() const = 0;
  virtual void SetTextMsg(const std::string& text) = 0;
  virtual engine::Color BalloonColor() const = 0;
  virtual void SetBalloonColor(engine::Color color) = 0;
  virtual engine::Color TextColor() const = 0;
  virtual void SetTextColor(engine::Color color) = 0;
  virtual void Open() = 0;
  virtual void Close() = 0;
};

class ITapWait {
 public:
  virtual ~ITapWait() = default;
  // Until a tap, or `timeout` seconds of game time; 0 takes the player's auto-advance time, or no limit.
  virtual engine::Task<> Wait(float timeout = 0) = 0;
};

class IFloatingBalloons {
 public:
  virtual ~IFloatingBalloons() = default;
  // Hides every floating balloon, forgets them and cancels a pending delayed-balloon wait.
  virtual void CloseFloating() = 0;
};

}  // namespace script
