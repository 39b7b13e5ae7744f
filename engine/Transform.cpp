/*
 * Converts points, rotations and scales between a transform's local space and the world through
 * its chain of parents, and edits the tree of parents and children. World values and the shortcut
 * past plain parents are cached, with bits in cached_ telling which are current. Keep also marks
 * the ancestors of a cached value, so that a change higher up can find and forget it. The world
 * setters convert through the parent and then use the local setters.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() < 1e-10f) return identity();
  Vector3 r = Vector3::Cross(up, f).normalized();
  // When up is parallel to f their cross product vanishes, so another axis supplies the right
  // vector.
  if (r.sqrMagnitude() < 1e-10f) r = Vector3::Cross(Vector3::forward(), f).normalized();
  Vector3 u = Vector3::Cross(f, r);
  // Rotation matrix columns r, u, f to quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times one quaternion component, chosen so that s stays well away
  // from zero. A half turn about y has diagonal -1, 1, -1 and trace -1, so the m11 branch runs: s
  // = 2 * sqrt(4) = 4 and y = 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  // Up the chain, each transform applying its own step (a loop: pieces ask it every frame). The board's
  // parents are plain, so a piece's point takes one step for its slot and one +0 for the rest.
  Vector3 v = local;
  for (const Transform* t = this; t;) {
    const Vector3 scaled = t->unitScale_ ? v : Vector3::Scale(t->localScale_, v);  // times one changes nothing
    v = t->localPosition_ + (t->unrotated_ ? scaled : t->localRotation_ * scaled);
    if (!t->parent_) break;
    const Transform* next = t->Above();
    // Adding +0 turns a -0 into +0, just as the skipped steps would have done. CacheAbove sets
    // this flag together with above_, so it is read after the call to Above().
    if (t->skipsPlain_) v = v + Vector3{};
    t = next;
  }
  return v;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  // From the top down to this one, each undoing its own step; a plain step (v - (+0)) changes nothing.
  const Transform* above = parent_ ? Above() : nullptr;
  // Above() may be null even with a parent, when every ancestor is plain; the world point is then
  // already in the parent's space.
  return InverseLocalStep(above ? above->InverseTransformPoint(world) : world);
}

bool Transform::IsPlain() const {
  // Bit for bit +0: subtracting -0 would turn a -0 into +0.
  const auto zero = [](float f) { return std::bit_cast<std::uint32_t>(f) == 0; };
  return unrotated_ && unitScale_ && zero(localPosition_.x) && zero(localPosition_.y) && zero(localPosition_.z);
}

void Transform::CacheAbove() const {
  // Any change to an ancestor's step or to the parent forgets this, like the world values.
  above_ = parent_;
  skipsPlain_ = false;
  if (parent_ && parent_->IsPlain()) {
    // Asking the plain parent for its own Above() skips a whole run of plain ancestors, not just
    // one.
    above_ = parent_->parent_ ? parent_->Above() : nullptr;
    skipsPlain_ = true;
  }
  Keep(kAbove);
}

// Undoes one step of TransformPoint in reverse order: position, rotation, then scale. Unrotated
// with x position 3 and x scale 2, 7 becomes 4 and then 2. An axis of scale 0 cannot be inverted
// and yields 0.
Vector3 Transform::InverseLocalStep(Vector3 inParent) const {
  Vector3 v = unrotated_ ? inParent - localPosition_ : localRotation_.Inverse() * (inParent - localPosition_);
  if (unitScale_) return v;
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {div(v.x, localScale_.x), div(v.y, localScale_.y), div(v.z, localScale_.z)};
}

// Subtracting the image of the origin cancels all translation, leaving rotation and scale.
Vector3 Transform::TransformVector(Vector3 local) const {
  return TransformPoint(local) - TransformPoint(Vector3::zero());
}

void Transform::ForgetTree() {
  cached_ = 0;
  for (Transform* c : children_) c->Forget();
}

void Transform::Keep(unsigned char bit) const {
  cached_ |= bit;
  // A transform with cached_ at 0 has nothing cached below it. The walk can stop at the first
  // marked ancestor, because those above it were marked earlier.
  for (Transform* p = parent_; p && !p->cached_; p = p->parent_) p->cached_ = kBelow;
}

void Transform::CachePosition() const {
  worldPosition_ = parent_->TransformPoint(localPosition_);
  Keep(kPosition);
}

void Transform::CacheRotation() const {
  worldRotation_ = parent_->rotation() * localRotation_;
  Keep(kRotation);
}

// Multiplies per axis and ignores rotation: parent x scale 2 and local 3 give 6. Needs a parent,
// as do CachePosition and CacheRotation.
void Transform::CacheScale() const {
  worldScale_ = Vector3::Scale(parent_->lossyScale(), localScale_);
  Keep(kScale);
}

void Transform::SetPosition(Vector3 world) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quaternion world) {
  // World rotation is parent * local, so the parent's inverse must be multiplied on the left.
  SetLocalRotation(parent_ ? parent_->rotation().Inverse() * world : world);
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
  SetRotation(Quaternion::LookRotation(worldTarget - position(), worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Only a transform with children can have `parent` below it.
  if (parent && (parent == this || (!children_.empty() && parent->IsChildOf(this)))) {
    Log::Error("SetParent: '{}' cannot become a child of its own descendant", gameObject()->name());
    return;
  }
  // The world values are kept only when asked for (a piece hopping from slot to slot keeps its local ones).
  const Vector3 worldPos = worldPositionStays ? position() : Vector3{};
  const Quaternion worldRot = worldPositionStays ? rotation() : Quaternion{};
  const Vector3 worldScale = worldPositionStays ? lossyScale() : Vector3{};
  if (parent_) {
    auto& sib = parent_->children_;  // holds this once
    if (auto it = std::find(sib.begin(), sib.end(), this); it != sib.end()) sib.erase(it);
  }
  parent_ = parent;
  Forget();
  if (parent_) {
    auto& kids = parent_->children_;
    if (kids.capacity() == 0) kids.reserve(4);  // the first few children in one allocation
    kids.push_back(this);
  }
  // Runs after the new link is in place, because the setters convert through parent_. World scale
  // 6 under a parent of scale 2 becomes local 3; under a parent of scale 0 the world value itself
  // is stored.
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
  }
  OnChanged();
  OnTransformParentChanged();
  if (gameObject()) gameObject()->RefreshActiveInHierarchy();
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

// Matches one path segment per level against direct children, taking the first live one of that
// name. An empty path returns this transform, and a missing segment gives null.
Transform* Transform::Find(const std::string& path) const {
  const Transform* current = this;
  std::string_view rest = path;
  while (!rest.empty()) {
    auto slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    const Transform* next = nullptr;
    for (auto* c : current->children_)
      if (c->gameObject() && !c->gameObject()->IsDestroyed() && c->gameObject()->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  std::erase(sib, this);
  // The index counts positions after removal, so moving a to 1 in a, b, c gives b, a, c. Values
  // out of range go to the nearest end, which SetAsLastSibling relies on.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
  parent_->OnChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(parent_ ? static_cast<int>(parent_->children_.size()) : 0); }

// A transform counts as a child of itself here.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

void Transform::DetachChildren() {
  // Iterates over a copy, because SetParent erases each child from children_.
  auto kids = children_;
  for (auto* c : kids) c->SetParent(nullptr, true);
}

}  // namespace engine
