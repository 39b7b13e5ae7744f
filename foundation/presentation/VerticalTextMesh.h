#pragma once
// Turns a text laid out in horizontal lines into Japanese vertical writing by working on its glyph quads:
// the whole mesh turns a quarter turn clockwise (lines become columns, read top to bottom and right to
// left), and before that each full-width glyph turns a quarter turn the other way about its cell so it
// stands upright. Narrow characters and brackets, arrows, dashes and ellipses lie along the column;
// small kana and the ideographic comma and full stop move to the upper right of their cell; the long-vowel
// mark and the wave dash are flipped instead of turned.
//
// The stream holds six vertices per character (the quad's corners in the order 0, 1, 2, 2, 3, 0), one
// character per code point of the text, in text order.
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/MeshModifier.h"

namespace foundation {

struct TextVertex {
  engine::Vector3 position;
  engine::Color color;
  engine::Vector2 uv;
};

// Beside a UI text it is that text's mesh modifier: every rebuild of the text's glyph mesh passes here.
class VerticalTextMeshModifier : public engine::Component, public engine::IMeshModifier {
 public:
  float m_fontPadding = 1;
  float m_fontSpacing = 1;

  struct Mesh {
    std::vector<TextVertex> vertices;
    std::vector<int> indices;
  };
  // `cursors` are the characters' cursor positions in the laid-out text (one per code point);
  // characters the stream has no vertices for are left alone. An empty text gives the stream unchanged.
  Mesh ModifyMesh(std::string_view text, const std::vector<engine::Vector2>& cursors, int fontSize,
                  float pixelsPerUnit, std::vector<TextVertex> stream) const;
  // The text component's hook: the stream, characters and cursors of its current layout, at one pixel per unit.
  void ModifyMesh(engine::VertexHelper& vertexHelper) override;
};

}  // namespace foundation
