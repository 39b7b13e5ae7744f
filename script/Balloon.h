#pragma once
// Speech balloons: canvas elements that show a line near a speaker in the field or the theatre. A Balloon
// holds its text, colours and tail, and every frame after the updates places itself over a point of the
// world (projected by the speaker's camera into the canvas camera's pixels) or at a fixed canvas point,
// shifted back inside its parent's rectangle (the safe area) unless it is a tweet. The BalloonManager
// pools them (ten made ahead, one a frame), hands them to the speakers and closes them: at once, after a
// delay (tweets), or all together when the scripts or the console window close the balloons.
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Task.h"
#include "engine/tween/Tween.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/core/Singleton.h"
#include "foundation/presentation/IBeforeDestroyEventHandler.h"
#include "script/TextDisplay.h"

namespace engine {
class Camera;
class CanvasGroup;
class Image;
class RectTransform;
class Transform;
}  // namespace engine

namespace foundation {
class UITextProcessor;
}

namespace script {

class Balloon : public engine::Component, public IBalloon {
 public:
  enum class BalloonDirection { Down = 0, Left = 1, Right = 2 };
  // The text rectangle's size when a balloon opens; the text is laid out from there.
  static constexpr float k_textWidth = 400;
  static constexpr float k_textHeight = 300;
  static constexpr float k_fadeSeconds = 0.12f;

  engine::Handle<engine::Image> m_image;  // the body picture; its children "Down", "Left", "Right" are the tails

  std::string LabelMsg() const override { return m_labelMsg; }
  void SetLabelMsg(const std::string& label) override { m_labelMsg = label; }
  std::string TextMsg() const override;
  void SetTextMsg(const std::string& text) override;
  // The body's colour, or transparent without a body; setting it colours the tails too.
  engine::Color BalloonColor() const override;
  void SetBalloonColor(engine::Color color) override;
  engine::Color TextColor() const override;
  void SetTextColor(engine::Color color) override;
  // Shows the tail of `direction` (0 Down, 1 Left, 2 Right) and hides the others; any other value hides all.
  void SetDirection(int direction);
  void Open() override;
  void Close() override;

  bool InSafeArea = true;
  engine::Vector3 Offset;
  engine::Vector3 Position;
  engine::Handle<engine::Camera> targetCamera;
  engine::Handle<engine::Transform> targetObject;

  // The shift that brings a text rectangle of `textSize`, standing centred above `point`, inside `safeArea`
  // (both in the safe area's local space); the left and lower edges win when both sides stick out.
  static engine::Vector2 SafeAreaOffset(engine::Vector2 point, engine::Vector2 textSize, const engine::Rect& safeArea);
  // Where the balloon stands this frame, in its parent's local space.
  engine::Vector2 PlacementPoint();
  bool IsOpen() const { return m_isOpen; }
  engine::RectTransform* TextRect();

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  foundation::UITextProcessor* TextArea();
  engine::Image* TailImage(int direction);
  void FadeTo(float alpha, bool deactivateAtEnd);

  std::string m_labelMsg;
  engine::Handle<foundation::UITextProcessor> m_textArea;
  engine::Handle<engine::CanvasGroup> m_group;
  engine::Tween m_fade;
  bool m_isOpen = false;
};

// The balloons made from one template, rented and given back.
class BalloonObjectPool {
 public:
  std::string m_prefab;         // the engine template a new balloon is made from
  engine::Handle<engine::Transform> m_parent;
  bool IsDisposing() const { return m_disposing; }
  // Rented and not yet returned.
  const std::vector<engine::Handle<Balloon>>& Balloons() const { return m_rented; }
  std::size_t PooledCount() const { return m_queue.size(); }

  Balloon* Rent();
  void Return(Balloon* balloon);
  // Makes balloons until `count` wait in the pool, at most `perFrame` a frame.
  engine::Task<void> Preload(int count, int perFrame, engine::CancellationToken token);
  // Destroys every balloon, rented or pooled.
  void Dispose();

 private:
  Balloon* Create();

  std::vector<engine::Handle<Balloon>> m_queue;
  std::vector<engine::Handle<Balloon>> m_rented;
  bool m_disposing = false;
};

class BalloonManager : public foundation::SingletonBehaviour<BalloonManager>,
                       public foundation::IScriptTarget,
                       public foundation::IBeforeDestroyEventHandler,
                       public IFloatingBalloons {
 public:
  static constexpr const char* TargetName = "@Balloon";
  static constexpr const char* DefaultTemplate = "Balloon";
  static constexpr int k_preloadCount = 10;

  std::string m_prefab = DefaultTemplate;
  engine::Handle<engine::RectTransform> m_parent;  // where balloons show; its rectangle is the safe area

  // An open-ready balloon under the parent, drawn above the others.
  Balloon* Rent();
  // Gives the balloon back; it closes.
  void Hide(Balloon* balloon);
  void AddFloatingBalloon(Balloon* balloon);
  // Closes the balloon after `timeout` seconds of game time, or at the next Close.
  void AddDelayedBalloon(Balloon* balloon, float timeout);
  // Closes every floating and delayed balloon.
  void Close();
  void CloseFloating() override { Close(); }
  void OnBeforeDestroy() override;

  BalloonObjectPool& Pool() { return m_pool; }
  std::size_t FloatingCount() const { return m_floatingBalloons.size(); }

  const foundation::ScriptBinding& GetBinding() const override;

  // Registers the engine template "Balloon": a white body with three tails and a text.
  static void RegisterDefaultTemplate();

 protected:
  void AwakeChild() override;
  void OnDestroy() override;

 private:
  engine::Task<void> PreloadTask(engine::CancellationToken token);
  static engine::Task<void> DelayedClose(engine::Handle<BalloonManager> self, engine::Handle<Balloon> balloon,
                                         float timeout, engine::CancellationToken cancel);

  BalloonObjectPool m_pool;
  std::vector<engine::Handle<Balloon>> m_floatingBalloons;
  std::vector<engine::Handle<Balloon>> m_delayedBalloons;
  std::unique_ptr<engine::CancellationTokenSource> m_cancelTokenSource;
};

}  // namespace script
