/*
 * Plays a timeline by keeping one play head in seconds and working out, at each evaluation, which
 * clips it lies in. Tick moves the head and applies the wrap mode; Evaluate then compares it with
 * the clips of the unmuted tracks, tells their behaviours what changed and hands the weights to
 * the track's mixer. The active flag and local time kept for a clip link one evaluation to the
 * next, and Pause and Stop use them to end running clips. SetAsset must come before bindings and
 * Play, since it sizes those tables and clears old bindings.
 */
#include "engine/anim/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/anim/Animator.h"

namespace engine {

// Each ramp can only lower the weight, so where they overlap the smaller one wins. With duration
// 4, easeIn 1 and easeOut 2, local time 0.5 gives 0.5 and local time 3 gives (4 - 3) / 2 = 0.5.
// The tests for positive ease times also prevent division by zero.
float TimelineClip::WeightAt(double localTime) const {
  double w = 1;
  if (easeIn > 0 && localTime < easeIn) w = std::min(w, localTime / easeIn);
  if (easeOut > 0 && localTime > duration - easeOut) w = std::min(w, (duration - localTime) / easeOut);
  return static_cast<float>(std::clamp(w, 0.0, 1.0));
}

TimelineClip& TimelineTrack::AddClip(std::string clipName, double start, double duration,
                                     std::shared_ptr<ClipBehaviour> b) {
  TimelineClip c;
  c.name = std::move(clipName);
  c.start = std::max(0.0, start);
  c.duration = std::max(0.0, duration);
  c.behaviour = std::move(b);
  clips.push_back(std::move(c));
  // The reference points into the vector, so adding another clip to the track can invalidate it.
  return clips.back();
}

TimelineTrack& TimelineAsset::AddTrack(std::string trackName, std::shared_ptr<TrackMixer> mixer) {
  TimelineTrack t;
  t.name = std::move(trackName);
  t.mixer = std::move(mixer);
  tracks.push_back(std::move(t));
  return tracks.back();
}

double TimelineAsset::duration() const {
  if (fixedDuration > 0) return fixedDuration;
  double d = 0;
  for (auto& t : tracks)
    for (auto& c : t.clips) d = std::max(d, c.end());
  return d;
}

int TimelineAsset::FindTrack(const std::string& trackName) const {
  for (std::size_t i = 0; i < tracks.size(); ++i)
    if (tracks[i].name == trackName) return static_cast<int>(i);
  return -1;
}

namespace {

class ActivationMixer : public TrackMixer {
 public:
  void ProcessFrame(TimelineDirector&, const TimelineTrack&, GameObject* binding,
                    const std::vector<MixInput>& inputs) override {
    if (!binding) return;
    bool any = false;
    // A clip that eases in has weight 0 at its very first instant, so it does not switch the
    // object on yet.
    for (auto& in : inputs) any = any || in.weight > 0;
    if (binding->activeSelf() != any) binding->SetActive(any);
  }
};

class AnimatorStateClip : public ClipBehaviour {
 public:
  AnimatorStateClip(std::string state, int layer) : state_(std::move(state)), layer_(layer) {}
  void OnPlay(const ClipFrame& f) override {
    if (!f.binding) return;
    if (auto* a = f.binding->GetComponent<Animator>()) a->PlayInFixedTime(state_, layer_, static_cast<float>(f.localTime));
  }

 private:
  std::string state_;
  int layer_;
};

}  // namespace

std::shared_ptr<TrackMixer> MakeActivationMixer() { return std::make_shared<ActivationMixer>(); }
std::shared_ptr<ClipBehaviour> MakeAnimatorStateClip(std::string state, int layer) {
  return std::make_shared<AnimatorStateClip>(std::move(state), layer);
}

void TimelineDirector::SetAsset(std::shared_ptr<const TimelineAsset> asset) {
  // Stopping comes first because the OnPause frames are built from the old asset and its clip
  // states.
  if (state_ != PlayState::Stopped) Stop();
  asset_ = std::move(asset);
  clipStates_.clear();
  bindings_.clear();
  time_ = 0;
  if (!asset_) return;
  clipStates_.resize(asset_->tracks.size());
  // Evaluate indexes these tables by track and clip without checks, so the asset must not gain
  // tracks or clips while it is set.
  for (std::size_t i = 0; i < asset_->tracks.size(); ++i) clipStates_[i].resize(asset_->tracks[i].clips.size());
  bindings_.resize(asset_->tracks.size());
}

void TimelineDirector::Start() {
  if (playOnAwake && asset_ && state_ == PlayState::Stopped) Play();
}

void TimelineDirector::Update() {
  if (state_ != PlayState::Playing || timeUpdateMode == DirectorUpdateMode::Manual) return;
  const Time& t = Engine::Current().time;
  Tick((timeUpdateMode == DirectorUpdateMode::UnscaledGameTime ? t.unscaledDeltaTime : t.deltaTime) * speed);
}

void TimelineDirector::Play() {
  if (!asset_ || state_ == PlayState::Playing) return;
  state_ = PlayState::Playing;
  played_.OnNext(Unit{});
  Evaluate();
}

void TimelineDirector::Pause() {
  if (state_ != PlayState::Playing) return;
  state_ = PlayState::Paused;
  PauseActiveClips();
  paused_.OnNext(Unit{});
}

// Pause cleared the active flags, so clips under the head get OnPlay again at the next evaluation,
// which Resume leaves to a later Tick.
void TimelineDirector::Resume() {
  if (state_ != PlayState::Paused) return;
  state_ = PlayState::Playing;
  played_.OnNext(Unit{});
}

void TimelineDirector::Stop() {
  if (state_ == PlayState::Stopped) return;
  state_ = PlayState::Stopped;
  PauseActiveClips();
  time_ = 0;
  stopped_.OnNext(Unit{});
}

void TimelineDirector::SetTime(double seconds) { time_ = std::max(0.0, seconds); }

void TimelineDirector::Tick(double seconds) {
  if (!asset_ || state_ != PlayState::Playing) return;
  time_ += seconds;
  const double d = duration();
  if (time_ >= d) {
    switch (extrapolationMode) {
      case DirectorWrapMode::Hold: time_ = d; break;
      // Keeps the overshoot: at length 4, a head at 4.5 wraps to 0.5. Length 0 is handled apart
      // because fmod by zero gives NaN.
      case DirectorWrapMode::Loop: time_ = d > 0 ? std::fmod(time_, d) : 0; break;
      case DirectorWrapMode::None:
        time_ = d;
        // Shows the last frame before Stop ends the clips and puts the head back to 0.
        Evaluate();
        Stop();
        return;
    }
  }
  Evaluate();
}

ClipFrame TimelineDirector::FrameOf(int track, int clip) const {
  const auto& tr = asset_->tracks[static_cast<std::size_t>(track)];
  const auto& c = tr.clips[static_cast<std::size_t>(clip)];
  ClipFrame f;
  f.director = const_cast<TimelineDirector*>(this);
  f.track = &tr;
  f.clip = &c;
  f.binding = bindings_[static_cast<std::size_t>(track)].Get();
  f.localTime = clipStates_[static_cast<std::size_t>(track)][static_cast<std::size_t>(clip)].localTime;
  f.weight = c.WeightAt(f.localTime);
  return f;
}

void TimelineDirector::PauseActiveClips() {
  if (!asset_) return;
  for (std::size_t i = 0; i < clipStates_.size(); ++i)
    for (std::size_t j = 0; j < clipStates_[i].size(); ++j) {
      auto& st = clipStates_[i][j];
      if (!st.active) continue;
      // Cleared before the callback, so a behaviour that stops the director from OnPause is not
      // told twice.
      st.active = false;
      const auto& clip = asset_->tracks[i].clips[j];
      if (clip.behaviour) clip.behaviour->OnPause(FrameOf(static_cast<int>(i), static_cast<int>(j)));
    }
}

void TimelineDirector::Evaluate() {
  if (!asset_ || evaluating_) return;
  evaluating_ = true;
  auto keep = asset_;  // a behaviour may swap the asset
  // Copied once, so a seek made by a behaviour cannot give later tracks another time in the same
  // pass.
  const double t = time_;
  const double end = asset_->duration();
  for (std::size_t i = 0; i < asset_->tracks.size(); ++i) {
    const auto& track = asset_->tracks[i];
    if (track.muted) continue;
    mixScratch_.clear();
    for (std::size_t j = 0; j < track.clips.size(); ++j) {
      const auto& clip = track.clips[j];
      // Clip ranges are half-open: with clips from 0 to 2 and 2 to 4, time 2 is inside the second
      // only.
      auto& st = clipStates_[i][j];
      // A clip that ends with the timeline stays in at the very end, so a held timeline shows its last frame.
      const bool inside = t >= clip.start && (t < clip.end() || (t >= end && clip.end() >= end));
      st.localTime = std::clamp(t - clip.start, 0.0, clip.duration);
      const int ti = static_cast<int>(i), cj = static_cast<int>(j);
      if (inside) {
        // Evaluating while stopped or paused still calls ProcessFrame below, but it starts no
        // clip, so no OnPlay goes out then.
        if (!st.active && state_ == PlayState::Playing) {
          st.active = true;
          if (clip.behaviour) clip.behaviour->OnPlay(FrameOf(ti, cj));
        }
        if (clip.behaviour) clip.behaviour->ProcessFrame(FrameOf(ti, cj));
      } else if (st.active) {
        st.active = false;
        if (clip.behaviour) clip.behaviour->OnPause(FrameOf(ti, cj));
      }
      mixScratch_.push_back({&clip, inside ? clip.WeightAt(st.localTime) : 0.0f, st.localTime});
    }
    if (track.mixer) track.mixer->ProcessFrame(*this, track, bindings_[i].Get(), mixScratch_);
  }
  evaluating_ = false;
}

void TimelineDirector::SetGenericBinding(int trackIndex, GameObject* object) {
  if (trackIndex < 0 || trackIndex >= static_cast<int>(bindings_.size())) return;
  bindings_[static_cast<std::size_t>(trackIndex)] = Handle<GameObject>(object);
}

void TimelineDirector::SetGenericBinding(const std::string& trackName, GameObject* object) {
  // An unknown name becomes index -1, which the overload above ignores.
  if (asset_) SetGenericBinding(asset_->FindTrack(trackName), object);
}

GameObject* TimelineDirector::GetGenericBinding(int trackIndex) const {
  if (trackIndex < 0 || trackIndex >= static_cast<int>(bindings_.size())) return nullptr;
  return bindings_[static_cast<std::size_t>(trackIndex)].Get();
}

}  // namespace engine
