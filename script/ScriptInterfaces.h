/*
 * Declares small abstract roles (visibility, movement, camera size, speech, animation) and
 * combines them into cameras, prefab controls and puppets. Callers such as the talk ask an object
 * for a role and work through it without knowing the concrete class. The roles do not derive from
 * engine::Component, so code that needs the component behind one has to cast back to it.
 */
#pragma once
// The interfaces that script-driven objects share; the special commands and the talk use them in place
// of the plain scene-object operations. Operations in the order the scripts know them.
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Task.h"

namespace engine {
class GameObject;
}

namespace script {

// The virtual destructors here and below let an object be destroyed properly through an interface
// pointer.
class IActiveControl {
 public:
  virtual ~IActiveControl() = default;
  virtual void SetActive(bool value) = 0;
  virtual bool GetActive() = 0;
};

// Starting a tween and waiting for it are separate calls: DOMove, DOPath and DORotate return
// nothing, and a caller that needs the end awaits WaitForMove or WaitForRotate. The interface does
// not fix the space of the positions; StandInCamera and StandInPuppet use the local space of their
// transform.
class IMovable {
 public:
  virtual ~IMovable() = default;
  virtual engine::Vector3 GetPosition() = 0;
  virtual void SetPosition(engine::Vector3 pos) = 0;
  virtual void DOMove(engine::Vector3 pos, float duration, const std::string& easing) = 0;
  virtual void DOPath(std::vector<engine::Vector3> waypoints, float duration, const std::string& easing) = 0;
  virtual void StopMove() = 0;
  virtual engine::Task<void> WaitForMove() = 0;
  virtual engine::Vector3 GetRotation() = 0;
  virtual void SetRotation(engine::Vector3 euler) = 0;
  virtual void DORotate(engine::Vector3 euler, float duration, const std::string& easing) = 0;
  virtual void StopRotate() = 0;
  virtual engine::Task<void> WaitForRotate() = 0;
};

// The unit of the size is up to the implementer; StandInCamera uses the orthographic size of its
// camera.
class IShootable {
 public:
  virtual ~IShootable() = default;
  virtual float GetSize() = 0;
  virtual void SetSize(float value) = 0;
};

class ICameraOperator : public IMovable, public IShootable {
 public:
  virtual bool Enable() const = 0;
  virtual void SetEnable(bool value) = 0;
  // Separate from SetPosition so that a camera can treat the two differently; StandInCamera
  // handles them alike.
  virtual void SetIsoPosition(engine::Vector3 pos) = 0;
};

// The animation calls take a layer here, unlike those of IAnimatable, so the two roles are not
// interchangeable.
class IPrefabControl : public IMovable, public IActiveControl {
 public:
  virtual engine::GameObject* UpperObject() const = 0;
  virtual void PlayAnim(const std::string& stateName, int layer, float normalizedTime) = 0;
  virtual engine::Task<void> WaitForAnimation(int layer, float normalizedTime) = 0;
  virtual bool IsAnimPlaying(int layer) = 0;
};

// The balloon type and the direction arrive as plain integers, since scripts pass numbers;
// PrefabControl.cpp and StandInPuppet.cpp cast the type to BalloonType without a range check.
class IPrintable {
 public:
  virtual ~IPrintable() = default;
  virtual void SetBalloonType(int balloon) = 0;
  virtual void SetBalloonPosition(engine::Vector2 pos) = 0;
  virtual void SetBalloonOffset(engine::Vector2 offset) = 0;
  virtual void SetBalloonColor(engine::Color text, engine::Color balloon) = 0;
  virtual void SetBalloonDirection(int direction) = 0;
  virtual void SetBalloonLabel(const std::string& label) = 0;
  virtual engine::Task<void> Text(const std::string& msg, bool noWait) = 0;
};

class IAnimatable {
 public:
  virtual ~IAnimatable() = default;
  virtual void PlayAnim(std::vector<std::string> plays) = 0;
  virtual engine::Task<void> WaitForAnimation(float normalizedTime) = 0;
  virtual bool IsAnimPlaying() = 0;
};

// The tweet flag and the theatre switch are properties: a character of two bodies passes them on to the
// body that holds them.
class IPuppet : public IMovable, public IPrintable, public IAnimatable, public IActiveControl {
 public:
  // The talk clears this flag for the actors it takes and sets it again when the talk ends.
  virtual bool GetIsTweet() = 0;
  virtual void SetIsTweet(bool value) = 0;
  virtual bool GetIsTheaterActive() = 0;
  virtual void SetIsTheaterActive(bool value) = 0;
  virtual engine::Task<void> ChangeBody(const std::string& bodyName, bool hold) = 0;
  virtual engine::Task<void> WaitChangeBody() = 0;
};

}  // namespace script
