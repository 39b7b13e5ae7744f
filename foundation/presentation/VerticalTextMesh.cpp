/*
 * Turns the mesh of a horizontally laid out text into a vertical one. The whole stream gets a
 * quarter turn clockwise at the end, so glyphs that must stand upright are first turned the other
 * way about a pivot, and the ones skipped there end up on their side. The VertexHelper overload
 * unpacks the helper, runs the const overload and refills the helper from its result.
 */
#include "foundation/presentation/VerticalTextMesh.h"

#include "engine/Log.h"
#include "foundation/presentation/CharacterCategory.h"
#include "foundation/presentation/Utf8.h"

namespace foundation {

VerticalTextMeshModifier::Mesh VerticalTextMeshModifier::ModifyMesh(std::string_view text,
                                                                    const std::vector<engine::Vector2>& cursors,
                                                                    int fontSize, float pixelsPerUnit,
                                                                    std::vector<TextVertex> stream) const {
  using engine::Vector2;
  using engine::Vector3;
  using C = CharacterCategory;
  Mesh mesh;
  engine::Log::Debug("VerticalTextMeshModifier.ModifyMesh:");
  // Without a text no glyph can be classified, so the stream passes through unturned.
  if (text.empty()) {
    mesh.vertices = std::move(stream);
    for (int k = 0; k + 5 < static_cast<int>(mesh.vertices.size()); k += 6)
      mesh.indices.insert(mesh.indices.end(), {k, k + 1, k + 2, k + 3, k + 4, k + 5});
    return mesh;
  }
  const float fontScale = pixelsPerUnit > 0 ? 1.0f / pixelsPerUnit : 1.0f;
  // From the cursor to the middle of its cell: (10, -10) at font size 20.
  const Vector2 halfCell = Vector2{0.5f, -0.5f} * static_cast<float>(fontSize);
  const float pad = 2 * m_fontPadding * fontScale;
  const Vector2 adjust{m_fontSpacing * fontScale - pad, pad};

  const std::u32string codePoints = utf8::Decode(text);
  for (std::size_t i = 0; i < codePoints.size(); ++i) {
    // Glyph i owns six vertices from 6 * i, so the stream and the cursors must keep an entry for
    // each code point. The loop stops at the first one that lacks either.
    const std::size_t v = 6 * i;
    if (v + 6 > stream.size() || i >= cursors.size()) break;
    const std::uint16_t cat = C::GetCategory(codePoints[i]);
    if (C::Has(cat, C::HalfWidth) || C::Has(cat, C::RotExcept)) continue;
    const Vector2 cursor = cursors[i] * fontScale;
    Vector3 pivot;
    Vector2 target;
    // These glyphs turn about the midpoint of their own two vertices and are placed by their own
    // extent from the cursor; the others turn about the cell's middle.
    if (C::Has(cat, C::UpperRight)) {
      const Vector3 a = stream[v].position, b = stream[v + 3].position;
      pivot = (a + b) * 0.5f;
      target = cursor + (Vector2{b.x - a.x, b.y - a.y} + adjust) * 0.5f;
    } else {
      target = cursor + halfCell;
      pivot = {target.x, target.y, 0};
    }
    for (std::size_t k = v; k < v + 6; ++k) {
      const Vector3 d = stream[k].position - pivot;
      // An offset of (3, 1) becomes (-1, 3) here and (3, 1) again after the final turn. With
      // Mirror it becomes (3, -1) and ends as (-1, -3), a reflected glyph.
      const Vector2 offset = C::Has(cat, C::Mirror) ? Vector2{d.x, -d.y} : Vector2{-d.y, d.x};
      stream[k].position = {target.x + offset.x, target.y + offset.y, 0};
    }
  }
  mesh.vertices.reserve(stream.size());
  for (const auto& vertex : stream) {
    TextVertex turned = vertex;
    turned.position = {vertex.position.y, -vertex.position.x, vertex.position.z};
    mesh.vertices.push_back(turned);
  }
  for (int k = 0; k < static_cast<int>(mesh.vertices.size()); k += 6)
    mesh.indices.insert(mesh.indices.end(), {k, k + 1, k + 2, k + 3, k + 4, k + 5});
  return mesh;
}

void VerticalTextMeshModifier::ModifyMesh(engine::VertexHelper& vertexHelper) {
  std::vector<TextVertex> stream;
  stream.reserve(vertexHelper.stream.size());
  for (const auto& v : vertexHelper.stream) stream.push_back({v.position, v.color, v.uv});
  Mesh mesh = ModifyMesh(vertexHelper.text, vertexHelper.cursors, vertexHelper.fontSize, 1.0f, std::move(stream));
  // Cleared only now, because the text, cursors and vertices were read from the helper above.
  vertexHelper.Clear();
  for (const auto& v : mesh.vertices) vertexHelper.AddVert({v.position, v.color, v.uv});
  for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3)
    vertexHelper.AddTriangle(mesh.indices[k], mesh.indices[k + 1], mesh.indices[k + 2]);
}

}  // namespace foundation
