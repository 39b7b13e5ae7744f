#include "puppet/PuppetFigure.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Renderers.h"
#include "foundation/presentation/AnimatorHelpers.h"
#include "puppet/PuppetTemplates.h"

namespace puppet {

using engine::GameObject;
using engine::SpriteRenderer;
using engine::Vector2;
using engine::Vector3;

namespace {

// The art's measures: a figure of 160 x 200 pixels standing on its bottom edge, its face centred 92
// pixels below its top; a face cell is 80 pixels square. 150 pixels make a theatre unit.
constexpr Vector2 kFigurePixels{160, 200};
constexpr float kFaceFromTop = 92;
constexpr float kFacePixels = 80;
constexpr float kPixelsPerUnit = 150;
// Over the shapes the body had (their orders go up to 2).
constexpr int kFigureOrder = 3;

// Keeps its node turned to the camera however the body turns: only the parent's roll (the sway of a
// motion) is kept.
class FacingCamera : public engine::Component {
 protected:
  void LateUpdate() override {
    auto* parent = transform()->parent();
    const float roll = parent ? parent->eulerAngles().z : 0.0f;
    transform()->SetRotation(engine::Quaternion::Euler(0, 0, roll));
  }
};

// The costumes the art draws; any other wears the everyday figure.
bool HasCostumePicture(const std::string& body) { return body == "Pajama"; }

}  // namespace

std::string FigureSprite(Kind kind, const std::string& body) {
  std::string name = std::string("Puppet/") + KindName(kind);
  if (HasCostumePicture(body)) name += "_" + body;
  return name;
}

std::string FaceSprite(Kind kind) { return std::string("Puppet/") + KindName(kind) + "_face"; }

void DressFigure(Kind kind, const std::string& body, HabitatType habitat, engine::Transform* bob) {
  if (!bob) return;
  for (auto* shape : bob->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true)) shape->SetEnabled(false);
  const float unit = habitat == HabitatType::Field ? 0.8f : 1.0f;
  auto* drawn = GameObject::Create("Drawn", bob);
  drawn->transform()->SetLocalScale(Vector3::one() * unit);
  drawn->AddComponent<FacingCamera>();

  auto figureSprite = engine::Sprite::Create(FigureSprite(kind, body), kFigurePixels, {}, kPixelsPerUnit);
  figureSprite->pivot = {0.5f, 0};
  auto* figure = GameObject::Create("FigurePicture", drawn->transform())->AddComponent<SpriteRenderer>();
  figure->SetSprite(figureSprite);
  figure->SetSortingOrder(kFigureOrder);

  auto* faceObject = GameObject::Create(FaceRendererName, drawn->transform());
  faceObject->transform()->SetLocalPosition({0, (kFigurePixels.y - kFaceFromTop) / kPixelsPerUnit, -0.01f});
  auto* face = faceObject->AddComponent<SpriteRenderer>();
  face->SetSprite(engine::Sprite::Create(FaceSprite(kind), {kFacePixels, kFacePixels}, {}, kPixelsPerUnit));
  face->SetMainTextureScale({0.25f, 0.25f});
  face->SetMainTextureOffset(foundation::AnimatedMaterialID::CellOffset(0));
  face->SetSortingOrder(kFigureOrder + 1);
}

}  // namespace puppet
