#pragma once
// Position, rotation and scale of a GameObject relative to its parent, and the parent/child tree itself.
// World values are composed through the parent chain when first asked for and kept until this transform
// or one of its ancestors changes (position, rotation, scale or parent), so a change anywhere is seen at
// once and a still object answers from memory.
#include <string>
#include <vector>

#include "engine/BlockPool.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Transform : public Component {
 public:
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; Moved(); }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) {
    localRotation_ = q;
    unrotated_ = q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1;
    Moved();
  }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    localScale_ = s;
    unitScale_ = s.x == 1 && s.y == 1 && s.z == 1;
    Moved();
  }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const {
    if (!parent_) return localPosition_;
    if (!(cached_ & kPosition)) CachePosition();
    return worldPosition_;
  }
  void SetPosition(Vector3 world);
  Quaternion rotation() const {
    if (!parent_) return localRotation_;
    if (!(cached_ & kRotation)) CacheRotation();
    return worldRotation_;
  }
  void SetRotation(Quaternion world);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const {
    if (!parent_) return localScale_;
    if (!(cached_ & kScale)) CacheScale();
    return worldScale_;
  }
  void SetPositionAndRotation(Vector3 p, Quaternion q) { SetPosition(p); SetRotation(q); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return rotation().Inverse() * world; }
  Vector3 TransformVector(Vector3 local) const;
  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  void Translate(Vector3 delta) { SetLocalPosition(localPosition_ + delta); }
  void Rotate(Vector3 euler) { SetLocalRotation(localRotation_ * Quaternion::Euler(euler)); }
  void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());

  Transform* parent() const { return parent_; }
  // Keeps the world position, rotation and scale unless worldPositionStays is false.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  // Every slot and parent of a board holds a few children, made anew with each board: their room is recycled.
  using ChildList = std::vector<Transform*, BlockAllocator<Transform*>>;
  const ChildList& children() const { return children_; }
  // A direct child by name, or a path "a/b/c" of names.
  Transform* Find(const std::string& path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* other) const;
  void DetachChildren();

  // Bumped on every local change of this transform; layout and drawing code compare it.
  unsigned version() const { return version_; }

 protected:
  virtual void OnTransformParentChanged() {}
  // Not virtual: pieces move every frame, and no transform needs more than the count.
  void OnChanged() { ++version_; }

 private:
  friend class GameObject;
  friend class Engine;
  // Bits of cached_. A transform holding any bit has every ancestor holding one (kBelow at least), so
  // forgetting stops at a transform that holds none: nothing below it can hold one either.
  enum : unsigned char { kPosition = 1, kRotation = 2, kScale = 4, kBelow = 8, kAbove = 16 };
  void Moved() {
    Forget();
    OnChanged();
  }
  // Drops the cached world values of this transform and everything below it.
  void Forget() {
    if (cached_) ForgetTree();
  }
  void ForgetTree();
  void Keep(unsigned char bit) const;
  void CachePosition() const;
  void CacheRotation() const;
  void CacheScale() const;
  // InverseTransformPoint's step for this transform alone: parent space to local space.
  Vector3 InverseLocalStep(Vector3 inParent) const;
  // The nearest ancestor whose step moves a point. The ancestors in between are plain (no offset, turn or
  // scale): a point passes them unchanged, but for adding +0 on the way up, which turns a -0 into +0.
  const Transform* Above() const {
    if (!(cached_ & kAbove)) CacheAbove();
    return above_;
  }
  void CacheAbove() const;
  bool IsPlain() const;

  Vector3 localPosition_;
  Quaternion localRotation_;
  // Most transforms never turn: their points skip the rotation (world<->local runs per piece per frame).
  bool unrotated_ = true;
  bool unitScale_ = true;  // dividing by a scale of exactly one changes nothing, so it is skipped
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  ChildList children_;
  unsigned version_ = 0;
  mutable unsigned char cached_ = 0;
  mutable Vector3 worldPosition_;
  mutable Quaternion worldRotation_;
  mutable Vector3 worldScale_;
  mutable const Transform* above_ = nullptr;
  mutable bool skipsPlain_ = false;  // a plain ancestor lies below above_
};

}  // namespace engine
