#include <gtest/gtest.h>

#include "foundation/presentation/VerticalTextMesh.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using foundation::TextVertex;
using foundation::VerticalTextMeshModifier;

// One 10 x 10 glyph quad per character with its top-left corner at the cursor; corners 0 top-left,
// 1 top-right, 2 bottom-right, 3 bottom-left, streamed as 0, 1, 2, 2, 3, 0.
std::vector<TextVertex> Quads(const std::vector<Vector2>& cursors) {
  std::vector<TextVertex> out;
  for (auto c : cursors) {
    const Vector3 corners[4] = {{c.x, c.y}, {c.x + 10, c.y}, {c.x + 10, c.y - 10}, {c.x, c.y - 10}};
    for (int k : {0, 1, 2, 2, 3, 0}) out.push_back({corners[k], engine::Color::white(), {0, 0}});
  }
  return out;
}

Vector3 Center(const VerticalTextMeshModifier::Mesh& m, int ch) {
  return (m.vertices[6 * ch].position + m.vertices[6 * ch + 2].position) * 0.5f;
}
// Where the glyph's own top-left corner went, relative to its centre.
Vector3 TopLeft(const VerticalTextMeshModifier::Mesh& m, int ch) { return m.vertices[6 * ch].position - Center(m, ch); }

TEST(VerticalTextMeshTest, GlyphClassesTurnAsTheyShould) {
  VerticalTextMeshModifier mod;
  struct Case {
    const char* name;
    const char* ch;
    Vector3 topLeft, topRight;  // the glyph's own corners after the modification, from its centre
  };
  const Case cases[] = {
      {"kanji stands upright", "漢", {-5, 5, 0}, {5, 5, 0}},
      {"full-width digit stands upright", "１", {-5, 5, 0}, {5, 5, 0}},
      {"ASCII letter lies along the column", "a", {5, 5, 0}, {5, -5, 0}},
      {"bracket lies along the column", "「", {5, 5, 0}, {5, -5, 0}},
      {"ellipsis lies along the column", "…", {5, 5, 0}, {5, -5, 0}},
      {"long-vowel mark is flipped", "ー", {-5, 5, 0}, {-5, -5, 0}},
      {"wave dash is flipped", "～", {-5, 5, 0}, {-5, -5, 0}},
      {"small kana stands upright", "っ", {-5, 5, 0}, {5, 5, 0}},
  };
  for (const auto& c : cases) {
    auto mesh = mod.ModifyMesh(c.ch, {{0, 0}}, 10, 1, Quads({{0, 0}}));
    ASSERT_EQ(mesh.vertices.size(), 6u) << c.name;
    EXPECT_EQ(TopLeft(mesh, 0), c.topLeft) << c.name;
    EXPECT_EQ(mesh.vertices[1].position - Center(mesh, 0), c.topRight) << c.name;
  }
}

TEST(VerticalTextMeshTest, LinesBecomeColumnsFromRightToLeft) {
  VerticalTextMeshModifier mod;
  // "あい" on the first line, "う" on the second.
  const std::vector<Vector2> cursors = {{0, 0}, {10, 0}, {0, -20}};
  auto mesh = mod.ModifyMesh("あいう", cursors, 10, 1, Quads(cursors));
  EXPECT_EQ(Center(mesh, 0), (Vector3{-5, -5, 0}));
  EXPECT_EQ(Center(mesh, 1), (Vector3{-5, -15, 0}));   // below the first: read downwards
  EXPECT_EQ(Center(mesh, 2), (Vector3{-25, -5, 0}));   // next column, to the left
  EXPECT_EQ(mesh.indices, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
}

TEST(VerticalTextMeshTest, SmallKanaMovesToTheUpperRight) {
  VerticalTextMeshModifier mod;
  auto upright = mod.ModifyMesh("あ", {{0, 0}}, 10, 1, Quads({{0, 0}}));
  auto small = mod.ModifyMesh("っ", {{0, 0}}, 10, 1, Quads({{0, 0}}));
  // Padding and spacing 1: the target moves by (spacing - 2 * padding, 2 * padding) / 2 before the turn.
  EXPECT_EQ(Center(small, 0) - Center(upright, 0), (Vector3{1, 0.5f, 0}));
}

TEST(VerticalTextMeshTest, EmptyTextLeavesTheMesh) {
  VerticalTextMeshModifier mod;
  auto stream = Quads({{3, 4}});
  auto mesh = mod.ModifyMesh("", {}, 10, 1, stream);
  ASSERT_EQ(mesh.vertices.size(), stream.size());
  for (std::size_t i = 0; i < stream.size(); ++i) EXPECT_EQ(mesh.vertices[i].position, stream[i].position);
}

}  // namespace
