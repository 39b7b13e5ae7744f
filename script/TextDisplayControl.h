#pragma once
// How a speaking object shows a line: in a speech balloon over the object (the field, or any speaker set
// to tweet) or in the console window (the theatre), and whether it waits for the player's tap. The owners
// (the isometric and theatre controls, the puppets) fill the settings right before each Text; the control
// never changes them itself. The console window is the IBalloon registered as "text", the tap wait the
// first registered ITapWait.
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Task.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace script {

class Balloon;
class IBalloon;
class ITapWait;

enum class BalloonType { Auto = 0, Tweet = 1, Console = 2 };

class TextDisplayControl : public engine::Component {
 public:
  static constexpr const char* ConsoleTargetName = "text";

  BalloonType m_balloonType = BalloonType::Auto;
  std::optional<engine::Vector3> m_balloonOffset;    // added to the speaker's position before projecting
  std::optional<engine::Vector3> m_balloonPosition;  // a fixed point of the balloon canvas instead
  engine::Handle<engine::Transform> m_balloonTarget;  // the speaker, set before each Text
  engine::Handle<engine::Camera> m_balloonCamera;     // kept for the owners; the display does not read it
  engine::Color m_textColor = engine::Color::black();
  engine::Color m_balloonColor = engine::Color::white();
  int BalloonDirection = 0;  // 0 Down, 1 Left, 2 Right
  bool IsField = false;      // the speaker stands in the isometric field
  bool IsTweet = false;      // lines close by themselves, do not wait and may leave the safe area
  std::string m_balloonLabel;

  // Shows `msg` and, unless `noWait` (or tweeting), waits for the player. Fails without a balloon manager
  // (balloon display) or a console window (console display), and without a speaker or fixed position.
  engine::Task<void> Text(std::string msg, bool noWait = false);
  // The owners' side of the settings: a fixed point clears the offset, an offset clears the point.
  void SetBalloonPosition(engine::Vector2 pos);
  void SetBalloonOffset(engine::Vector2 offset);
  // Text with `speaker` as the balloon's target.
  engine::Task<void> Speak(engine::Transform* speaker, std::string msg, bool noWait);
  // Whether Text would show a balloon (else the console window).
  bool ShowsBalloon() const;

 private:
  engine::Task<void> ConsoleText(std::string msg, bool noWait);
  engine::Task<void> BalloonText(std::string msg, bool noWait);
  engine::Task<void> WaitForPlayer();
  void Place(Balloon& balloon);
};

}  // namespace script
