#pragma once
// A headless board with its play side and the layers and special pieces installed. A level is a text board
// plus the layer and piece records of a level file given as JSON.
#include <string>

#include "../board/PlayFixture.h"
#include "puzzle/board/LevelData.h"
#include "puzzle/gimmicks/LayerGimmicks.h"

namespace puzzle::gimmicks {

using namespace puzzle::board;

class LayerFixture : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    layers = LayerGimmicks::Install(scene);
  }
  // The text board with the layer lists of `json` and its piece records replacing those at their cells.
  bool BuildWith(const std::string& text, const std::string& json) {
    auto parsed = ParseBoardText(text);
    auto extra = ReadLevelData(json);
    if (!parsed || !extra) return false;
    level = *parsed;
    level.m_frontLayerDatas = extra->m_frontLayerDatas;
    level.m_backLayerDatas = extra->m_backLayerDatas;
    level.m_bottomLayerDatas = extra->m_bottomLayerDatas;
    level.m_bottomLayerGroupDatas = extra->m_bottomLayerGroupDatas;
    level.m_diamondMaxInWave = extra->m_diamondMaxInWave;
    for (const auto& p : extra->m_slotContentDatas) {
      std::erase_if(level.m_slotContentDatas, [&](const PieceData& d) { return d.m_position == p.m_position; });
      level.m_slotContentDatas.push_back(p);
    }
    for (const auto& w : extra->m_slotPartitionDatas) level.m_slotPartitionDatas.push_back(w);
    return scene.StartLevel(level);
  }
  template <typename T>
  T* Get(int x, int y) {
    Slot* s = At(x, y);
    return s ? dynamic_cast<T*>(s->GetPiece()) : nullptr;
  }
  template <typename T>
  T* Top(int x, int y) {
    Slot* s = At(x, y);
    return s && s->GetPiece() ? dynamic_cast<T*>(s->GetPiece()->TopFrontLayer()) : nullptr;
  }
  template <typename T>
  T* Back(int x, int y) {
    Slot* s = At(x, y);
    return s ? dynamic_cast<T*>(s->m_backLayer) : nullptr;
  }
  void Swap(int x1, int y1, int x2, int y2) { play.swap->RegisterBoth(At(x1, y1), At(x2, y2)); }
  // Holds the board unstable for a moment, so its stable-board steps run once more.
  void Unsettle() {
    Board().OnElementUnstable();
    Board().OnElementStable();
  }
  int Played(const std::string& cue) {
    int n = 0;
    for (auto& c : Sound().played) n += c == cue ? 1 : 0;
    return n;
  }
  // Steps past the invincible time of a hit.
  void PastInvincible() { engine.Step(LayerSettings::Instance().DurableGimmickInvincibleTime + 0.05); }

  LayerGimmicks* layers = nullptr;
};

}  // namespace puzzle::gimmicks
