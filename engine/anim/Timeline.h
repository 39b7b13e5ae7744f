#pragma once
// A sequencer: a TimelineAsset holds named tracks of clips laid out in seconds; a TimelineDirector component
// plays one asset on its object, with play/pause/resume/stop/seek, and binds each track to a scene object.
//
// A clip's behaviour is told when the play head enters it (OnPlay), each processed frame while it is inside
// (ProcessFrame, with its blend weight), and when it stops being played (OnPause: the head left it, or the
// director paused or stopped). A track may have a mixer that sees all its clips' weights at once each frame.
// Behaviours may pause the director or move its time: such changes take effect from the next frame, which is
// how time-control clips (pause here, loop back by a clip's length) are built.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Stream.h"

namespace engine {

class TimelineDirector;
class GameObject;
struct TimelineTrack;
struct TimelineClip;

struct ClipFrame {
  TimelineDirector* director = nullptr;
  const TimelineTrack* track = nullptr;
  const TimelineClip* clip = nullptr;
  GameObject* binding = nullptr;  // the track's bound object (null when unbound or dead)
  double localTime = 0;           // seconds into the clip, within [0, duration]
  float weight = 0;               // 1 when fully in, less while easing in or out
};

class ClipBehaviour {
 public:
  virtual ~ClipBehaviour() = default;
  virtual void OnPlay(const ClipFrame&) {}
  virtual void ProcessFrame(const ClipFrame&) {}
  virtual void OnPause(const ClipFrame&) {}
};

// A behaviour made of functions (any may be empty).
class CallbackClipBehaviour : public ClipBehaviour {
 public:
  std::function<void(const ClipFrame&)> onPlay, onFrame, onPause;
  void OnPlay(const ClipFrame& f) override { if (onPlay) onPlay(f); }
  void ProcessFrame(const ClipFrame& f) override { if (onFrame) onFrame(f); }
  void OnPause(const ClipFrame& f) override { if (onPause) onPause(f); }
};

struct MixInput {
  const TimelineClip* clip = nullptr;
  float weight = 0;
  double localTime = 0;
};

class TrackMixer {
 public:
  virtual ~TrackMixer() = default;
  // Every processed frame, with one input per clip of the track (weight 0 for the inactive ones).
  virtual void ProcessFrame(TimelineDirector& director, const TimelineTrack& track, GameObject* binding,
                            const std::vector<MixInput>& inputs) = 0;
};

struct TimelineClip {
  std::string name;
  double start = 0;
  double duration = 1;
  double easeIn = 0, easeOut = 0;  // blend seconds at each end
  std::shared_ptr<ClipBehaviour> behaviour;
  double end() const { return start + duration; }
  float WeightAt(double localTime) const;
};

struct TimelineTrack {
  std::string name;
  std::vector<TimelineClip> clips;
  std::shared_ptr<TrackMixer> mixer;
  bool muted = false;
  TimelineClip& AddClip(std::string name, double start, double duration, std::shared_ptr<ClipBehaviour> b = {});
};

class TimelineAsset {
 public:
  std::string name;
  std::vector<TimelineTrack> tracks;
  // Explicit length; when 0 the end of the last clip.
  double fixedDuration = 0;

  TimelineTrack& AddTrack(std::string name, std::shared_ptr<TrackMixer> mixer = {});
  double duration() const;
  // Index of the first track of that name, or -1.
  int FindTrack(const std::string& trackName) const;
};

// Built-in tracks: activation (the bound object is active only while a clip plays) and animator states
// (entering a clip plays the state named like the clip on the bound object's animator, at the clip's time).
std::shared_ptr<TrackMixer> MakeActivationMixer();
std::shared_ptr<ClipBehaviour> MakeAnimatorStateClip(std::string state, int layer = 0);

enum class DirectorWrapMode { Hold, Loop, None };
enum class PlayState { Stopped, Playing, Paused };
enum class DirectorUpdateMode { GameTime, UnscaledGameTime, Manual };

class TimelineDirector : public Component {
 public:
  void SetAsset(std::shared_ptr<const TimelineAsset> asset);
  const std::shared_ptr<const TimelineAsset>& asset() const { return asset_; }

  // From the current time (0 after a stop).
  void Play();
  void Pause();
  void Resume();
  // Back to 0, every clip told to pause.
  void Stop();
  double time() const { return time_; }
  // Seeks; the clips follow at the next evaluation (the next frame, or Evaluate()).
  void SetTime(double seconds);
  double duration() const { return asset_ ? asset_->duration() : 0; }
  PlayState state() const { return state_; }
  bool IsPlaying() const { return state_ == PlayState::Playing; }
  // Applies the current time to every track now.
  void Evaluate();
  // Advances by `seconds` and evaluates (the loop calls it, scaled by `speed`, unless manual).
  void Tick(double seconds);

  void SetGenericBinding(int trackIndex, GameObject* object);
  void SetGenericBinding(const std::string& trackName, GameObject* object);
  GameObject* GetGenericBinding(int trackIndex) const;

  Subject<Unit>& played() { return played_; }
  Subject<Unit>& paused() { return paused_; }
  Subject<Unit>& stopped() { return stopped_; }

  DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
  DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;
  double speed = 1;
  bool playOnAwake = false;

 protected:
  void Start() override;
  void Update() override;

 private:
  struct ClipState {
    bool active = false;
    double localTime = 0;
  };
  ClipFrame FrameOf(int track, int clip) const;
  void PauseActiveClips();

  std::shared_ptr<const TimelineAsset> asset_;
  std::vector<std::vector<ClipState>> clipStates_;
  std::vector<Handle<GameObject>> bindings_;
  std::vector<MixInput> mixScratch_;
  double time_ = 0;
  PlayState state_ = PlayState::Stopped;
  bool evaluating_ = false;
  Subject<Unit> played_, paused_, stopped_;
};

}  // namespace engine
