/*
 * In-memory versions of service interfaces that keep their state in public fields: a test fills in
 * items, coins or targets, runs the code under test and then reads what was left or recorded. The
 * finder differs in that it searches the live objects of the current engine, so it needs one to be
 * running.
 */
#pragma once
// Stand-ins for the services the app state uses from later subsystems: the item master, the wallet,
// analytics and the script target registry. Each records what it was asked.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <stdexcept>

#include "engine/GameObject.h"
#include "foundation/appstate/Services.h"

namespace test {

class FakeItemMaster : public foundation::IItemMaster {
 public:
  std::vector<foundation::MstItemInfo> items;
  // A linear search: the first of several items with the same id wins, and an unknown id gives no
  // value.
  std::optional<foundation::MstItemInfo> GetItem(const std::string& id) const override {
    for (const auto& i : items)
      if (i.id == id) return i;
    return std::nullopt;
  }
  std::vector<foundation::MstItemInfo> AllItems() const override { return items; }
};

// Finds objects by their exact name among the live objects; several of one name fail as the real finder
// does.
class FakeTransformFinder : public foundation::ITransformFinder {
 public:
  int calls = 0;
  engine::Transform* FindTransform(const std::string& targetName) override {
    // Counted before the search, so a lookup that throws counts too.
    ++calls;
    engine::Transform* found = nullptr;
    // The loop goes on after a match, because only a full pass can show that a name is used once.
    for (auto* go : engine::Engine::Current().AllObjects()) {
      if (go->name() != targetName) continue;
      if (found) throw std::runtime_error("found many target <" + targetName + ">");
      found = go->transform();
    }
    if (!found) throw std::runtime_error("not found <" + targetName + ">");
    return found;
  }
};

class FakeWallet : public foundation::IWallet {
 public:
  int coins = 0;
  std::vector<int> consumed;
  int GetCount() const override { return coins; }
  // Returns what could not be paid: with 3 coins a request for 5 takes 3, leaves 0 and returns 2,
  // while consumed records the full 5.
  int Consume(int number) override {
    consumed.push_back(number);
    int taken = std::min(number, coins);
    coins -= taken;
    return number - taken;
  }
};

class FakeAnalytics : public foundation::IAnalytics {
 public:
  struct Event {
    std::string kind;  // "custom", "ad", "acquired", "spent"
    std::string name;  // event name or item id
    float amount = 0;
    foundation::CurrencyType currency = foundation::CurrencyType::Soft;
    std::string context;
    std::map<std::string, foundation::JsonValue> data;
  };
  std::vector<Event> events;
  void Custom(const std::string& name, const std::map<std::string, foundation::JsonValue>& data) override {
    events.push_back({"custom", name, 0, {}, {}, data});
  }
  // Only the data map is kept; the flag and both optional strings are dropped.
  void AdOffer(bool, const std::optional<std::string>&, const std::optional<std::string>&,
               const std::map<std::string, foundation::JsonValue>& data) override {
    events.push_back({"ad", "", 0, {}, {}, data});
  }
  void ItemAcquired(foundation::CurrencyType c, const std::string& ctx, float amount, const std::string& id) override {
    events.push_back({"acquired", id, amount, c, ctx, {}});
  }
  void ItemSpent(foundation::CurrencyType c, const std::string& ctx, float amount, const std::string& id) override {
    events.push_back({"spent", id, amount, c, ctx, {}});
  }
};

class FakeScriptRegistry : public foundation::IScriptTargetRegistry {
 public:
  // Plain pointers that own nothing, so a target has to be removed before it is destroyed.
  std::map<std::string, foundation::IScriptTarget*> targets;
  bool AddTarget(foundation::ScriptRef target, const std::string& name) override {
    targets[name] = target.Target();
    return true;
  }
  void RemoveTarget(const foundation::ScriptRef& target) override {
    // Removal goes by target, not by name, so it clears every name the target was added under.
    std::erase_if(targets, [&](const auto& e) { return target == e.second; });
  }
  foundation::ScriptRef FindTarget(const std::string& name) const override {
    auto it = targets.find(name);
    return it == targets.end() ? foundation::ScriptRef() : foundation::ScriptRef(it->second);
  }
};

}  // namespace test
