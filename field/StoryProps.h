#pragma once
// What the field's story scenes stage besides the puppets: the theatre room (a set far from the field,
// seen only through its own camera, which carries the theatre's sound listener), the script
// object-template loader ("PrefabLoader") with its groups, and the object templates the scripts load
// through it: the lower bodies that carry the canvas, isometric and theatre controls, and the props.
#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace script {
class JsPrefabLoader;
}

namespace field::StoryProps {

inline constexpr const char* CanvasLowerBody = "Prop/LowerBody/Canvas";
inline constexpr const char* IsoLowerBody = "Prop/LowerBody/Iso";
inline constexpr const char* TheaterLowerBody = "Prop/LowerBody/Theater";
// Where the theatre stands, away from every field.
inline constexpr float TheaterHeight = 200;

void RegisterTemplates();

// The theatre room under `parent`: its floor and backdrop, its night lights, its camera (disabled until a
// theatre scene) with the theatre listener.
engine::GameObject* BuildTheaterRoom(engine::Transform* parent);

// The loader and its groups: "Prop" on `canvasLayer`, "Field" and "Furniture" on the isometric
// ground `isoPath`, "Theater" in `theaterRoom`.
script::JsPrefabLoader* AddLoader(engine::Transform* parent, engine::Transform* canvasLayer, engine::Transform* isoPath,
                                  engine::Transform* theaterRoom);

}  // namespace field::StoryProps
