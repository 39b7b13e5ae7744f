#pragma once
// What one frame draws, in drawing order, in screen pixels (origin bottom-left, y up). Building it is the
// whole of the engine's drawing work that depends on the scene; a backend only rasterises it. Tests that
// check layout read it instead of pixels.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

class GameObject;
struct TextLayout;

// A text drawn glyph by glyph: per glyph six vertices (two triangles) in screen pixels with their uv into
// the glyph's picture (v up) and colour.
struct GlyphMesh {
  std::string font;
  int fontSize = 14;  // screen pixels
  bool bold = false;
  std::vector<std::string> glyphs;  // one UTF-8 character per six vertices
  std::vector<Vector2> positions;
  std::vector<Vector2> uvs;
  std::vector<Color> colors;
};

struct DrawCommand {
  enum class Kind { Quad, Sprite, Text, Triangles, Glyphs };
  Kind kind = Kind::Quad;
  const GameObject* source = nullptr;   // the object that drew it
  std::array<Vector2, 4> corners{};     // lower-left, upper-left, upper-right, lower-right
  Color color = Color::white();         // alpha already multiplied by groups
  std::shared_ptr<const Sprite> sprite; // Kind::Sprite
  bool sliced = false;
  float borderScale = 1;                // screen pixels per sprite pixel for the slice border
  Rect uv{0, 0, 1, 1};                  // part of the sprite shown (fill amount, flips as negative sizes)
  std::shared_ptr<const TextLayout> text;  // Kind::Text
  float textScale = 1;                  // screen pixels per text-layout unit
  std::vector<Vector2> points;          // Kind::Triangles: three points per triangle
  std::shared_ptr<const GlyphMesh> glyphs;  // Kind::Glyphs
  std::optional<Rect> clip;             // screen rectangle outside which nothing is drawn
  // Quad and Sprite: hidden where this picture is brighter than maskRange (0 hides all, 1 shows all);
  // maskScale sharpens the edge.
  std::shared_ptr<const Sprite> mask;
  float maskRange = 1;
  float maskScale = 1;

  Rect Bounds() const;
};

struct DrawList {
  int width = 0, height = 0;
  Color clearColor{0.1f, 0.1f, 0.12f, 1};
  std::vector<DrawCommand> commands;
  std::size_t sceneCommandCount = 0;  // the first commands, drawn by cameras; the user interface follows

  void Clear() { commands.clear(); sceneCommandCount = 0; }
  // The commands an object drew (tests).
  std::vector<const DrawCommand*> From(const GameObject* source) const;
};

// Builds the current engine's frame: cameras by depth with their renderers, then canvases by sorting order.
void BuildDrawList(DrawList& out);

}  // namespace engine
