#pragma once
// The object templates of the puppets: the two core shells the loader makes (a PuppetCore with the axis
// its bodies go under and a collider that takes taps), and a body per kind and costume for each habitat:
// simple shapes of the kind's own build and colour, worn under the drawn figure and face of
// PuppetFigure.h, whose mouth opens and closes while the character talks, and the idle, walk, run, talk
// and expression motions.
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/scene/Renderers.h"
#include "puppet/PuppetKind.h"

namespace engine {
class Engine;
class Transform;
}  // namespace engine

namespace puppet {

class PuppetFace;

inline constexpr const char* FieldCoreTemplate = "Puppet/FieldCore";
inline constexpr const char* TheaterCoreTemplate = "Puppet/TheaterCore";
// The costumes every placeholder kind has.
inline constexpr const char* PlaceholderBodies[] = {"Normal", "Pajama"};

const char* KindName(Kind kind);
// One coloured shape of a placeholder look, placed and sized in its parent (also the story props').
engine::MeshRenderer* Shape(const char* name, engine::Transform* parent, engine::MeshRenderer::Shape shape,
                            engine::Vector3 pos, engine::Vector3 scale, engine::Color color, int order = 0);
// "Puppet/<Kind>/<Body>/Field" or ".../Theater".
std::string BodyAddress(Kind kind, const std::string& body, HabitatType habitat);
// Registers the core shells and every placeholder body with the engine.
void RegisterPuppetTemplates(engine::Engine& engine);
// The templates and the reader of the puppet settings asset, before the start-up loads the settings.
void RegisterPuppetContent(engine::Engine& engine);

// Opens and closes a placeholder mouth (its height) as the face's mouth frames say.
class PlaceholderMouth : public engine::Component {
 public:
  engine::Handle<PuppetFace> face;
  engine::Handle<engine::Transform> mouth;
  float closedHeight = 0.04f;
  float openHeight = 0.2f;
  bool IsOpen() const { return m_open; }

 protected:
  void LateUpdate() override;

 private:
  bool m_open = false;
};

}  // namespace puppet
