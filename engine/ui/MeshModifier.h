#pragma once
// The hook through which a component changes the glyph mesh of the text on its object. A text with a
// mesh modifier beside it is drawn glyph by glyph: it builds one quad per laid-out character (six stream
// vertices, the quad's corners in the order 0, 1, 2, 2, 3, 0, corner 0 at the cell's upper left, then
// clockwise), hands the stream to the modifier on each rebuild, and draws what the modifier left, each
// group of six vertices textured with its character's glyph.
//
// Positions are layout units in the text rectangle's space with y up and the rectangle's centre at the
// origin; a glyph's uv spans its glyph picture (v up).
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct UIVertex {
  Vector3 position;
  Color color = Color::white();
  Vector2 uv;
};

class VertexHelper {
 public:
  std::vector<UIVertex> stream;        // six per character, in text order
  std::vector<int> indices;            // three per triangle
  std::string text;                    // the laid-out characters (UTF-8), one code point per glyph
  std::vector<Vector2> cursors;        // per character: the upper-left corner of its cell
  int fontSize = 14;

  void Clear() {
    stream.clear();
    indices.clear();
  }
  void AddVert(const UIVertex& v) { stream.push_back(v); }
  void AddTriangle(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }
};

class IMeshModifier {
 public:
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& vertexHelper) = 0;
};

}  // namespace engine
