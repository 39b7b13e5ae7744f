#pragma once
// The sprite loader's source in the running game: pictures come from the engine's asset catalogue, and
// the loader's one reference to each is held here until the loader releases it.
#include <string>
#include <unordered_map>

#include "engine/assets/Assets.h"
#include "puzzle/flow/SpriteAssetLoader.h"

namespace puzzle::flow {

class CatalogSpriteSource : public ISpriteSource {
 public:
  ~CatalogSpriteSource() override;
  void Load(const std::string& key, std::function<void(std::shared_ptr<engine::Sprite>)> done) override;
  void Release(const std::string& key) override;

 private:
  std::unordered_map<std::string, engine::AsyncOperationHandle<std::shared_ptr<engine::Sprite>>> m_handles;
};

}  // namespace puzzle::flow
