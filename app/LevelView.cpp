#include "app/LevelView.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/BoardOutline.h"
#include "app/BoardSprites.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Ease.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardPlay.h"
#include "puzzle/board/BoardScene.h"
#include "puzzle/board/NormalPiece.h"
#include "puzzle/board/PlayerControl.h"
#include "puzzle/board/Slot.h"
#include "puzzle/board/SlotCursorIndicator.h"
#include "puzzle/board/SlotPartition.h"
#include "puzzle/board/Suggester.h"
#include "puzzle/flow/LevelFlow.h"
#include "puzzle/flow/NumberText.h"
#include "puzzle/flow/StartBalloon.h"
#include "puzzle/flow/TargetAnimators.h"
#include "ui/dialogs/DialogBuilder.h"
#include "puzzle/gimmicks/BombComboManager.h"
#include "puzzle/gimmicks/BeckoningCatBottomLayer.h"
#include "puzzle/gimmicks/BoxFrontLayer.h"
#include "puzzle/gimmicks/GimmickSettings.h"
#include "puzzle/gimmicks/LayerGimmicks.h"
#include "puzzle/gimmicks/MixerPiece.h"
#include "puzzle/gimmicks/RiverBackLayer.h"
#include "puzzle/gimmicks/WindmillPiece.h"

namespace app {
namespace {

using namespace engine;
using puzzle::board::ColorLabel;
using puzzle::board::ResultType;

// The share of the screen's width the HUD takes on the left; the board is centred in the rest.
constexpr float kHudShare = 0.27f;
// The screen's right edge where the menu and item buttons stand, kept clear of the board (their canvas scales
// with the screen, so the share covers 1280 x 720 and 800 x 600 alike).
constexpr float kButtonColumnShare = 0.16f;
// Board cells kept free around the board, so its frame stays clear of the window's edges.
constexpr float kBoardMargin = 0.8f;
// The start screen's target row: the room of each target and the row's place under the balloon.
constexpr float kStartTargetSpacing = 240;
constexpr float kStartTargetY = -150;
constexpr float kBalloonY = -40;
// The clear sequence: how long the bars take to leave (and the coin window to come down), how long the clear
// telop holds once it is taken out and how long it then fades, and where the coin window rests.
constexpr float kBarOutSeconds = 0.4f;
constexpr float kTelopHoldSeconds = 0.9f;
constexpr float kTelopFadeSeconds = 0.4f;
constexpr float kCoinWindowBottom = 0.6f;
constexpr float kCoinWindowTop = 0.92f;

RectTransform* Rect(const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos = {},
                    Vector2 size = {}) {
  auto* go = GameObject::Create<RectTransform>(name, parent);
  auto* rt = static_cast<RectTransform*>(go->transform());
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

Image* Panel(RectTransform* rt, Color c) {
  auto* img = rt->gameObject()->AddComponent<Image>();
  img->SetColor(c);
  img->SetRaycastTarget(false);
  return img;
}

Text* Label(RectTransform* rt, int size, TextAnchor align = TextAnchor::MiddleCenter, Color c = Color::white()) {
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->SetFontSize(size);
  t->SetBestFitMinSize(static_cast<int>(ui::DialogBuilder::kBestFitShare * static_cast<float>(size)));
  t->SetAlignment(align);
  t->SetColor(c);
  t->SetRaycastTarget(false);
  return t;
}

// A horizontal gauge on `back`: a dark ground and a fill `inset` pixels inside it, filled from the left.
Image* FillBar(RectTransform* back, float inset, Color fill) {
  Panel(back, Color::FromBytes(50, 56, 76));
  Image* bar = Panel(Rect("Fill", back, {0, 0}, {1, 1}, {}, {-inset, -inset}), fill);
  bar->SetSprite(Sprite::Create("UI/gauge_fill", {64, 16}));
  bar->SetType(Image::Type::Filled);
  bar->SetFillMethod(Image::FillMethod::Horizontal);
  return bar;
}

// A number display over a label.
puzzle::flow::NumberText* NumberOn(Text* label, std::string head) {
  auto* number = label->gameObject()->AddComponent<puzzle::flow::NumberText>();
  number->m_text = label;
  number->m_headString = std::move(head);
  return number;
}

// One target row of the HUD or the start screen: the icon (tinted by the target's colour), its count, and a
// check mark once reached.
struct TargetRow {
  GameObject* root = nullptr;
  Image* icon = nullptr;
  Text* count = nullptr;
  puzzle::flow::NumberedIcon* numbered = nullptr;
};

// `across`: as wide as the parent (the side panel, which a portrait window makes narrow); otherwise 220.
TargetRow MakeTargetRow(Transform* parent, Vector2 pos, bool across = false) {
  TargetRow row;
  auto* rt = across ? Rect("Target", parent, {0.04f, 1}, {0.96f, 1}, pos, {0, 56})
                    : Rect("Target", parent, {0.5f, 1}, {0.5f, 1}, pos, {220, 56});
  row.root = rt->gameObject();
  row.icon = Panel(Rect("Icon", rt, {0, 0.5f}, {0, 0.5f}, {30, 0}, {48, 48}), Color::white());
  row.count = Label(Rect("Count", rt, {0, 0}, {1, 1}, {40, 0}, {-80, 0}), 30, TextAnchor::MiddleLeft);
  auto* number = NumberOn(row.count, "× ");
  row.numbered = row.root->AddComponent<puzzle::flow::NumberedIcon>();
  row.numbered->m_iconSprite = row.icon;
  row.numbered->m_numberText = number;
  return row;
}

void ShowTarget(TargetRow& row, const puzzle::flow::MainTargetIcon& icon, std::map<std::string, std::shared_ptr<Sprite>>& sprites) {
  row.root->SetActive(true);
  auto& sprite = sprites[icon.IconImageAssetReference];
  if (!sprite) sprite = Sprite::Create(icon.IconImageAssetReference, {100, 100});
  row.icon->SetSprite(sprite);
  row.icon->SetColor(Color::white());  // the icon is the board's own picture of the target
  // The check mark pops in while its animator plays the appearance.
  float pop = 1;
  if (const auto* mark = icon.CheckMarkAnimator()) {
    const auto state = mark->GetCurrentAnimatorStateInfo(0);
    if (state.IsName(puzzle::flow::TargetAnimators::CheckMarkIn)) pop = 1.6f - 0.6f * std::clamp(state.normalizedTime, 0.0f, 1.0f);
  }
  row.count->transform()->SetLocalScale({pop, pop, 1});
  if (icon.IsCheckMarkShown()) row.count->SetText("<color=#70e080>✓</color>");
  else if (icon.IsNumberShown()) row.numbered->GetNumberText()->SetNumber(icon.Number());
  else row.count->SetText("");
}

class LevelView : public Component {
 public:
  puzzle::flow::LevelFlow* flow = nullptr;
  puzzle::board::BoardScene* scene = nullptr;
  Camera* camera = nullptr;

  void BuildHud() {
    auto* canvasGo = GameObject::Create<RectTransform>("LevelHud", transform());
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvasGo->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};
    canvas->UpdateLayout();
    Transform* root = canvasGo->transform();

    // The right bar of the level's screen (drawn on the left here): moves, targets and the sub-target.
    auto* side = Rect("Side", root, {0, 0}, {kHudShare, 1});
    m_rightBar = side;
    Panel(side, Color::FromBytes(28, 32, 48, 235));
    Label(Rect("MovesCaption", side, {0, 1}, {1, 1}, {0, -36}, {0, 30}), 20, TextAnchor::MiddleCenter,
          Color::FromBytes(180, 190, 210))
        ->SetText("残り手数");
    m_moves = NumberOn(Label(Rect("Moves", side, {0, 1}, {1, 1}, {0, -80}, {0, 60}), 52), "");
    Label(Rect("TargetsCaption", side, {0, 1}, {1, 1}, {0, -130}, {0, 30}), 20, TextAnchor::MiddleCenter,
          Color::FromBytes(180, 190, 210))
        ->SetText("目標");
    for (int i = 0; i < 4; ++i)
      m_targets.push_back(MakeTargetRow(side, {0, -175.0f - 60.0f * static_cast<float>(i)}, true));
    // The sub-target window: the target view (what is still needed) and the reward view (what it brings)
    // cross-fade into each other; a tap on the window switches them at once.
    auto* window = Rect("SubTargetWindow", side, {0, 1}, {1, 1}, {0, -440}, {-24, 84});
    m_subTarget = window;
    Panel(window, Color::FromBytes(44, 58, 84, 240));
    window->gameObject()->AddComponent<Button>()->onClick().Subscribe([this](const Unit&) {
      flow->subTargets.Window.Tap();
    }).AddTo(this);
    auto view = [&](const char* name, const char* caption, SubTargetView& v) {
      auto* rt = Rect(name, window, {0, 0}, {1, 1});
      v.root = rt->gameObject();
      v.caption = Label(Rect("Caption", rt, {0, 1}, {1, 1}, {0, -14}, {0, 24}), 18, TextAnchor::MiddleCenter,
                        Color::FromBytes(150, 220, 250));
      v.caption->SetText(caption);
      v.icon = Panel(Rect("Icon", rt, {0.3f, 0.4f}, {0.3f, 0.4f}, {}, {44, 44}), Color::white());
      // Over a rich text: the reward view's head ("+" for moves and gauge points) is set by code.
      v.number = rt->gameObject()->AddComponent<puzzle::flow::NumberRichText>();
      v.number->m_text = Label(Rect("Number", rt, {0.42f, 0}, {1, 0.8f}), 30, TextAnchor::MiddleLeft);
    };
    view("TargetView", "ボーナス目標", m_subTargetView);
    view("RewardView", "ごほうび", m_subRewardView);

    // The special-gauge bar lies over the side panel and leaves on its own when a clear begins.
    auto* gaugeBar = Rect("SPGaugeBar", root, {0, 0}, {kHudShare, 1});
    m_gaugeBar = gaugeBar;
    Label(Rect("GaugeCaption", gaugeBar, {0, 0}, {1, 0}, {0, 196}, {0, 30}), 20, TextAnchor::MiddleCenter,
          Color::FromBytes(180, 190, 210))
        ->SetText("スペシャルゲージ");
    // As wide as the side panel allows, so a narrow (portrait) window does not clip it.
    auto* gaugeBack = Rect("Gauge", gaugeBar, {0.08f, 0}, {0.92f, 0}, {0, 160}, {0, 28});
    m_gauge = FillBar(gaugeBack, 6, Color::FromBytes(250, 170, 60));
    // The bombs' sparks fly to the gauge where it stands on screen, seen through the board camera.
    flow->gauge.GaugeWorldPosition = [image = Handle<Image>(m_gauge), cam = Handle<Camera>(camera)]() -> Vector3 {
      auto* img = image.Get();
      auto* c = cam.Get();
      if (!img || !c) return {};
      const engine::Rect r = static_cast<RectTransform*>(img->transform())->WorldRect();
      return c->ScreenToWorldPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0});
    };
    m_coins = NumberOn(Label(Rect("Coins", side, {0, 0}, {1, 0}, {0, 100}, {0, 40}), 28, TextAnchor::MiddleCenter,
                             Color::FromBytes(250, 215, 90)),
                       "コイン ");
    // The combo telops' captions lie over the board, under the start screen and the dialogs.
    m_comboLayer = Rect("ComboTelops", root, {0, 0}, {1, 1});

    // The start screen: the main targets over a dim band, with the start balloon's caption.
    // Opaque enough that the board's pieces do not show through the targets.
    auto* start = Rect("StartScreen", root, {0, 0.3f}, {1, 0.7f});
    Panel(start, Color::FromBytes(14, 16, 26, 245));
    m_startScreen = start->gameObject();
    auto* balloon = Rect("StartBalloon", start, {0.5f, 1}, {0.5f, 1}, {0, kBalloonY}, {520, 56});
    m_balloon = balloon;
    Panel(balloon, Color::FromBytes(245, 240, 228));
    Label(balloon, 28, TextAnchor::MiddleCenter, Color::FromBytes(40, 36, 30))->SetText("目標を達成しよう！");
    for (int i = 0; i < 4; ++i) m_startTargets.push_back(MakeTargetRow(start, {0, kStartTargetY}));

    // The plain end screen for a clear or a game over.
    auto* end = Rect("EndScreen", root, {0, 0}, {1, 1});
    Panel(end, Color(0, 0, 0, 0.6f));
    m_endScreen = end->gameObject();
    m_endText = Label(Rect("EndText", end, {0, 0.4f}, {1, 0.6f}), 64);
    m_endScreen->SetActive(false);

    // The clear telop over the board, from the clear until a moment into bonus time.
    m_clearTelop = Label(Rect("ClearTelop", root, {kHudShare, 0.42f}, {1, 0.66f}), 96, TextAnchor::MiddleCenter,
                         Color::FromBytes(255, 224, 112));
    m_clearTelop->SetText("クリア！");
    m_clearTelop->gameObject()->SetActive(false);

    // The coin window of a clear: the coins gained, the gauge towards the next bonus coin and its pop-ups.
    // It comes down where the bars were, over the dim of the resource gain.
    auto* coinWindow = Rect("GainCoinWindow", root, {0.02f, kCoinWindowBottom}, {kHudShare - 0.02f, kCoinWindowTop});
    m_coinWindow = coinWindow;
    Panel(coinWindow, Color::FromBytes(40, 46, 68, 245));
    Label(Rect("Caption", coinWindow, {0, 1}, {1, 1}, {0, -30}, {0, 30}), 22, TextAnchor::MiddleCenter,
          Color::FromBytes(250, 230, 170))
        ->SetText("獲得コイン");
    Panel(Rect("CoinIcon", coinWindow, {0.16f, 0.5f}, {0.16f, 0.5f}, {0, 4}, {64, 64}), Color::white())
        ->SetSprite(Sprite::Create("ItemIcon/Coin.png", {100, 100}));
    m_coinWindowCount = NumberOn(Label(Rect("Count", coinWindow, {0.3f, 0.3f}, {1, 0.72f}), 44, TextAnchor::MiddleLeft,
                                       Color::FromBytes(250, 215, 90)),
                                 "× ");
    auto* fillBack = Rect("CoinGauge", coinWindow, {0.12f, 0}, {0.88f, 0}, {0, 40}, {0, 16});
    m_coinWindowFill = FillBar(fillBack, 4, Color::FromBytes(250, 200, 70));
    m_coinPopUp = Label(Rect("PopUp", coinWindow, {0.7f, 0.5f}, {0.98f, 0.8f}), 30, TextAnchor::MiddleCenter,
                        Color::FromBytes(255, 240, 150));
    m_coinPopUp->SetText("+1");
    m_coinPopUp->gameObject()->SetActive(false);
    m_coinWindow->gameObject()->SetActive(false);

    // The dim filter over the board, under the start and end screens.
    m_filter = Panel(Rect("BlackFilter", root, {0, 0}, {1, 1}), Color(0, 0, 0, 0));
    m_filter->transform()->SetSiblingIndex(1);

    // Covers what lies above the board's top edge, where new pieces come in; under everything else.
    m_topMask = Panel(Rect("BoardTopMask", root, {kHudShare, 1}, {1, 1}), Color(0.1f, 0.11f, 0.16f, 1));
    m_topMask->transform()->SetSiblingIndex(0);
    m_gaugeBar->transform()->SetSiblingIndex(m_rightBar->transform()->GetSiblingIndex() + 1);
    // The retry's screen cover, over everything.
    m_cover = Panel(Rect("RetryCover", root, {0, 0}, {1, 1}), Color(0.1f, 0.08f, 0.06f, 0));
  }

  void LateUpdate() override {
    if (!flow || !scene || !scene->board) return;
    UpdateBoard();
    UpdateCamera();
    UpdateComboTelops();
    UpdateHud();
  }

 private:
  engine::SpriteRenderer* Picture(puzzle::board::BoardElement* element, int order) {
    auto& r = m_layers[element];
    if (!r) {
      auto* go = GameObject::Create("Picture", element->transform());
      r = go->AddComponent<SpriteRenderer>();
      r->SetSortingOrder(order);
      const auto kind = element->GetObjectType();
      auto& sprite = m_kindSprites[kind];
      if (!sprite) sprite = Sprite::Create(KindSpriteName(kind), KindSpriteSize(kind));
      r->SetSprite(sprite);
    }
    return r.Get();
  }

  void UpdateBoard() {
    auto* board = scene->board;
    if (!m_background) {
      auto* go = GameObject::Create("Background", transform());
      m_background = go->AddComponent<SpriteRenderer>();
      m_background->SetSortingOrder(-10);
      m_background->SetColor({0.35f, 0.4f, 0.35f, 1});
    }
    if (m_backgroundAddress != flow->background.ImageAddress) {
      m_backgroundAddress = flow->background.ImageAddress;
      m_background->SetSprite(Sprite::Create(m_backgroundAddress, {400, 300}));
    }
    const auto& rect = board->BoardRect;
    const auto lo = scene->grid->GetTilemapPosition({rect.x, rect.y});
    const auto hi = scene->grid->GetTilemapPosition({rect.x + rect.width - 1, rect.y + rect.height - 1});
    m_background->transform()->SetPosition({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 1});
    m_background->transform()->SetLocalScale({(hi.x - lo.x + 3) / 4.0f, (hi.y - lo.y + 3) / 3.0f, 1});
    m_outline.Sync(*scene->grid, transform());
    for (auto* s : board->SlotList) {
      auto& r = m_tiles[s];
      if (!r) {
        auto* go = GameObject::Create("Tile", transform());
        r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(m_tile);
        r->SetSortingOrder(0);
        go->transform()->SetLocalScale({0.95f, 0.95f, 1});
      }
      r->transform()->SetPosition(s->transform()->position());
      // The selected slot's cursor lights its tile; a selected bomb's range lights the slots' own highlights.
      const bool dark = ((s->Position.x + s->Position.y) & 1) != 0;
      Color tile = dark ? Color{0.22f, 0.24f, 0.32f, 1} : Color{0.28f, 0.3f, 0.4f, 1};
      if (auto* cursor = puzzle::board::SlotCursorIndicator::Instance())
        if (cursor->CursorSlot() == s) tile = Color{0.95f, 0.9f, 0.55f, 1};
      r->SetColor(tile);
      if (s->m_backLayer) {
        auto* back = Picture(s->m_backLayer, 1);
        back->transform()->SetLocalScale({0.9f, 0.9f, 1});
        // A river tile shows the way the river flows through it.
        if (auto* river = dynamic_cast<puzzle::gimmicks::RiverBackLayer*>(s->m_backLayer))
          if (const char* flow = FlowName(puzzle::board::Direction::GetVector(river->SourceDirection)))
            back->SetSprite(Named(fmt::format("Board/{}_{}.png", river->IsHead() ? "RiverHeadBackLayer" : "RiverBackLayer", flow)));
      }
    }
    // Walls and warp gates lie on a slot's left (upright ones) or lower edge.
    for (auto* partition : board->SlotPartitions) {
      auto* picture = Picture(partition, puzzle::board::Piece::DefaultOrderInLayer + 20);
      // A gate opening downwards lets pieces out into the slot below it: it shows the exit's colour.
      if (auto* gate = dynamic_cast<puzzle::board::WarpGateSlotPartition*>(partition);
          gate && gate->PortalDirection == puzzle::board::Direction::Type::Bottom)
        picture->SetSprite(Named("Board/WarpGateSlotPartition_exit.png", KindSpriteSize(gate->GetObjectType())));
      const Vector2Int at = partition->Position;
      const Vector2Int before = partition->IsVertical ? Vector2Int{at.x - 1, at.y} : Vector2Int{at.x, at.y - 1};
      const auto a = scene->grid->GetTilemapPosition(at), b = scene->grid->GetTilemapPosition(before);
      picture->transform()->SetPosition({(a.x + b.x) / 2, (a.y + b.y) / 2, 0});
    }
    if (auto* layers = puzzle::gimmicks::LayerGimmicks::Instance())
      for (auto* bottom : layers->BottomLayers) Picture(bottom, 0)->transform()->SetLocalScale({0.6f, 0.6f, 1});
    // A finished mixer's juice, on its way to its target icon or in its own destroy animation.
    for (auto* juice : Engine::Current().FindObjectsOfType<puzzle::gimmicks::MixedJuice>())
      Picture(juice, puzzle::board::Piece::DefaultOrderInLayer + 25)->transform()->SetLocalScale({0.8f, 0.8f, 1});
    auto* suggester = puzzle::board::Suggester::Instance();
    const float pulse = 1.0f + 0.12f * std::sin(static_cast<float>(Time::Get().time) * 8.0f);
    for (auto* p : board->Pieces) {
      auto& r = m_pieces[p];
      if (!r) {
        auto* go = GameObject::Create("Picture", p->transform());
        r = go->AddComponent<SpriteRenderer>();
        r->SetSortingOrder(puzzle::board::Piece::DefaultOrderInLayer);
      }
      auto* colored = p->Colored();
      const ColorLabel c = colored ? colored->GetColor() : ColorLabel::None;
      if (colored && c != ColorLabel::None) {
        auto& sprite = m_pieceSprites[c];
        if (!sprite) sprite = Sprite::Create(PieceSpriteName(c, p->GetObjectType()), {100, 100});
        r->SetSprite(sprite);
      } else if (p->GetObjectType() == puzzle::board::ObjectType::Windmill) {
        r->SetSprite(Named("Board/Windmill_tower.png"));
      } else {
        const auto kind = p->GetObjectType();
        auto& sprite = m_kindSprites[kind];
        if (!sprite) sprite = Sprite::Create(KindSpriteName(kind), {100, 100});
        r->SetSprite(sprite);
      }
      int order = puzzle::board::Piece::DefaultOrderInLayer + 1;
      for (auto* layer : p->FrontLayers()) {
        auto* picture = Picture(layer, ++order);
        // A box shows how many hits it has left.
        if (auto* box = dynamic_cast<puzzle::gimmicks::BoxFrontLayer*>(layer))
          picture->SetSprite(Named("Board/BoxFrontLayer_" + std::to_string(std::clamp(box->GetDurability(), 1, 6)) + ".png"));
      }
      // The move hint: the suggested pieces pulse until the board moves again.
      const bool hinted = suggester && std::find(suggester->SuggestPieces.begin(), suggester->SuggestPieces.end(), p) !=
                                           suggester->SuggestPieces.end();
      const float s = (p->StateType() == puzzle::board::PieceStateType::Destroying ? 0.4f : 0.8f) * (hinted ? pulse : 1.0f);
      r->transform()->SetLocalScale({s, s, 1});
      if (auto* mixer = dynamic_cast<puzzle::gimmicks::MixerPiece*>(p)) ShowMixer(mixer, r.Get(), s);
      else if (auto* windmill = dynamic_cast<puzzle::gimmicks::WindmillPiece*>(p)) ShowWindmill(windmill, s);
    }
  }

  // The picture name of a way through a tile; none for no way.
  static const char* FlowName(Vector2Int flow) {
    if (flow == Vector2Int{0, -1}) return "down";
    if (flow == Vector2Int{0, 1}) return "up";
    if (flow == Vector2Int{-1, 0}) return "left";
    if (flow == Vector2Int{1, 0}) return "right";
    return nullptr;
  }

  // A mixer fills the slots it covers, with its row of lamps across its upper part: each lamp in its light
  // colour while it waits for its colour, dark once it has it. The lights alone do not tell the colours
  // apart (a blue lamp lights red), so a lit lamp also shows the piece it waits for.
  void ShowMixer(puzzle::gimmicks::MixerPiece* mixer, SpriteRenderer* picture, float s) {
    const float w = static_cast<float>(std::max(1, mixer->GetWidth())), h = static_cast<float>(std::max(1, mixer->GetHeight()));
    picture->transform()->SetLocalScale({s * 1.1f * w, s * 1.1f * h, 1});
    auto& lamps = m_mixerLamps[mixer];
    const std::size_t n = mixer->Lamps.size();
    while (lamps.size() < n) {
      MixerLampLook look;
      auto* go = GameObject::Create("Lamp", mixer->transform());
      look.light = go->AddComponent<SpriteRenderer>();
      look.light->SetSprite(Named("Board/MixerLamp.png"));
      look.light->SetSortingOrder(puzzle::board::Piece::DefaultOrderInLayer + 1);
      look.wanted = GameObject::Create("Wanted", go->transform())->AddComponent<SpriteRenderer>();
      look.wanted->SetSortingOrder(puzzle::board::Piece::DefaultOrderInLayer + 2);
      look.wanted->transform()->SetLocalScale({0.6f, 0.6f, 1});
      lamps.push_back(look);
    }
    const float size = 0.45f * s;
    const float spacing = std::min(size, 0.85f * s * w / static_cast<float>(std::max<std::size_t>(1, n)));
    for (std::size_t i = 0; i < lamps.size(); ++i) {
      auto* lamp = lamps[i].light.Get();
      auto* wanted = lamps[i].wanted.Get();
      if (!lamp || !wanted) continue;
      lamp->gameObject()->SetActive(i < n);
      if (i >= n) continue;
      const auto& state = mixer->Lamps[i];
      const float x = (static_cast<float>(i) - static_cast<float>(n - 1) / 2.0f) * spacing;
      // Just under the top of the mixer's body; the lamp picture's round light is 0.6 of its width.
      lamp->transform()->SetLocalPosition({x, 0.15f * s * h, 0});
      const float scale = std::min(size, spacing) / 0.6f * 0.9f;
      lamp->transform()->SetLocalScale({scale, scale, 1});
      lamp->SetColor(state.IsOn ? Color{state.Light.r, state.Light.g, state.Light.b, 1} : Color{0.15f, 0.15f, 0.18f, 1});
      const bool coloured = state.Color != ColorLabel::None && state.Color != ColorLabel::Random;
      wanted->gameObject()->SetActive(state.IsOn && coloured);
      if (state.IsOn && coloured) wanted->SetSprite(Named(PieceSpriteName(state.Color, puzzle::board::ObjectType::NormalPiece)));
    }
  }

  // A windmill's sails turn about their hub while it turns, and stand still otherwise.
  void ShowWindmill(puzzle::gimmicks::WindmillPiece* windmill, float s) {
    auto& sails = m_windmillSails[windmill];
    if (!sails) {
      auto* go = GameObject::Create("Sails", windmill->transform());
      sails = go->AddComponent<SpriteRenderer>();
      sails->SetSprite(Named("Board/Windmill_sails.png"));
      sails->SetSortingOrder(puzzle::board::Piece::DefaultOrderInLayer + 1);
    }
    // The hub stands a little above the picture's middle.
    sails->transform()->SetLocalPosition({0, 0.04f * s, 0});
    sails->transform()->SetLocalScale({s, s, 1});
    sails->transform()->SetLocalEulerAngles({0, 0, -windmill->Angle});
  }

  // Fits the current wave (or the whole board) into the part of the screen right of the HUD.
  void UpdateCamera() {
    if (!camera) return;
    const auto& rect = scene->board->BoardRect;
    int w = rect.width, h = rect.height;
    if (auto* wave = dynamic_cast<puzzle::flow::MultiWave*>(flow->waves.CurrentWave)) {
      w = wave->width;
      h = wave->height;
    }
    // The waves aim at the middle of their cells counted from a cell's corner; the grid stands slots on their
    // centres, so the aim moves by the grid's own offset (half a cell), or an even board sits half a cell off.
    const float tile = scene->grid->TileSize();
    const auto origin = scene->grid->GetTilemapPosition({0, 0});
    Vector2 centre = flow->waves.CameraPosition + Vector2{origin.x - 0.5f * tile, origin.y - 0.5f * tile};
    if (!flow->waves.CurrentWave) {
      const auto lo = scene->grid->GetTilemapPosition({rect.x, rect.y});
      const auto hi = scene->grid->GetTilemapPosition({rect.x + rect.width - 1, rect.y + rect.height - 1});
      centre = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
    }
    const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height()));
    const float areaShare = 1 - kHudShare - kButtonColumnShare;
    const float boardAspect = aspect * areaShare;
    camera->orthographicSize = std::max(h / 2.0f + kBoardMargin, (w / 2.0f + kBoardMargin) / boardAspect);
    // Shift the view so the board's centre lands in the middle of the area between the HUD and the buttons.
    const float halfWidth = camera->orthographicSize * aspect;
    const float areaMiddle = kHudShare + areaShare / 2;
    camera->transform()->SetPosition({centre.x - (areaMiddle - 0.5f) * 2 * halfWidth, centre.y, -10});
    const auto top = scene->grid->GetTilemapPosition({rect.x, rect.y + rect.height - 1});
    // The mask leaves the frame's band over the top row in sight.
    const float above = (0.5f + BoardOutline::kBandShare) * scene->grid->TileSize();
    const float edge = std::clamp(camera->WorldToViewportPoint({top.x, top.y + above, 0}).y, 0.0f, 1.0f);
    static_cast<RectTransform*>(m_topMask->transform())->SetAnchors({kHudShare, edge}, {1, 1});
  }

  // Each combo telop out on the board shows its number where its bomb went off: it pops in, rises a little
  // and fades before the telop goes back to its pool. The higher kinds are larger and warmer.
  void UpdateComboTelops() {
    using puzzle::gimmicks::ComboTelop;
    for (auto& [telop, caption] : m_comboCaptions) caption.seen = false;
    const float life = std::max(0.05f, puzzle::gimmicks::GimmickSettings::Instance().ComboTelopDuration);
    const double now = Time::Get().time;
    for (auto* telop : Engine::Current().FindObjectsOfType<ComboTelop>()) {
      auto& caption = m_comboCaptions[telop];
      if (caption.root && caption.kind != telop->GetObjectType()) {
        engine::Destroy(caption.root->gameObject());
        caption = {};
      }
      if (!caption.root) caption = MakeComboCaption(telop->GetObjectType());
      // A telop rented again starts its caption over.
      if (!caption.shown) caption.since = now;
      caption.seen = caption.shown = true;
      const std::string number = std::to_string(telop->Number());
      caption.number->SetText(number);
      caption.shadow->SetText(number);
      const Vector3 at = camera->WorldToViewportPoint(telop->transform()->position());
      const float k = std::clamp(static_cast<float>(now - caption.since) / life, 0.0f, 1.0f);
      const float pop = 0.4f + 0.6f * EaseValue(Ease::OutBack, std::min(1.0f, k / 0.3f));
      const float alpha = 1.0f - std::clamp((k - 0.6f) / 0.4f, 0.0f, 1.0f);
      caption.root->SetAnchors({at.x, at.y}, {at.x, at.y});
      caption.root->SetAnchoredPosition({0, 24 + 40 * EaseOut(k)});
      caption.root->SetLocalScale({pop, pop, 1});
      caption.number->SetColor(Color(caption.tint.r, caption.tint.g, caption.tint.b, alpha));
      caption.word->SetColor(Color(1, 1, 1, alpha));
      caption.shadow->SetColor(Color(0.1f, 0.05f, 0.15f, 0.7f * alpha));
      caption.wordShadow->SetColor(Color(0.1f, 0.05f, 0.15f, 0.7f * alpha));
    }
    for (auto& [telop, caption] : m_comboCaptions) {
      if (!caption.seen) caption.shown = false;
      caption.root->gameObject()->SetActive(caption.seen);
    }
  }

  struct ComboCaption {
    RectTransform* root = nullptr;
    Text* number = nullptr;
    Text* shadow = nullptr;
    Text* word = nullptr;
    Text* wordShadow = nullptr;
    Color tint;
    puzzle::board::ObjectType kind{};
    double since = 0;
    bool seen = false, shown = false;
  };

  ComboCaption MakeComboCaption(puzzle::board::ObjectType kind) {
    using O = puzzle::board::ObjectType;
    ComboCaption c;
    c.kind = kind;
    const int size = kind == O::HighComboTelop ? 76 : kind == O::MiddleComboTelop ? 64 : 54;
    c.tint = kind == O::HighComboTelop     ? Color::FromBytes(255, 110, 150)
             : kind == O::MiddleComboTelop ? Color::FromBytes(255, 160, 60)
                                           : Color::FromBytes(255, 225, 90);
    c.root = Rect("ComboTelop", m_comboLayer, {0, 0}, {0, 0}, {}, {240, 120});
    auto text = [&](const char* name, Vector2 pos, Vector2 rectSize, int fontSize) {
      Text* t = Label(Rect(name, c.root, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, rectSize), fontSize);
      t->SetFontStyle(FontStyle::Bold);
      t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
      return t;
    };
    // Each text over its own dark copy, a little down and right, so it reads over any piece.
    c.shadow = text("NumberShadow", {3, 11}, {240, 80}, size);
    c.number = text("Number", {0, 14}, {240, 80}, size);
    c.wordShadow = text("WordShadow", {2, -34}, {240, 34}, 26);
    c.word = text("Word", {0, -32}, {240, 34}, 26);
    c.wordShadow->SetText("コンボ");
    c.word->SetText("コンボ");
    return c;
  }

  // A script-driven object's place and turn carried over to its picture on the HUD.
  static void Follow(RectTransform* picture, Transform* object, Vector2 home = {}) {
    const Vector3 at = object->localPosition();
    picture->SetAnchoredPosition({home.x + at.x, home.y + at.y});
    picture->SetLocalRotation(object->localRotation());
  }

  // Seconds since `mark` was first set, setting it now when it is unset (negative).
  static float Since(double& mark, bool on) {
    const double now = Time::Get().unscaledTime;
    if (!on) {
      mark = -1;
      return -1;
    }
    if (mark < 0) mark = now;
    return static_cast<float>(now - mark);
  }
  static float EaseOut(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return 1 - (1 - t) * (1 - t);
  }

  // The clear sequence's pictures: the bars leave, the clear telop comes and goes, the coin window comes down.
  void UpdateClear() {
    const auto& intro = flow->clearScreen.Intro;
    auto slideOut = [](RectTransform* bar, float t) {
      const float k = EaseOut(t / kBarOutSeconds);
      bar->SetAnchors({-kHudShare * k, 0}, {kHudShare * (1 - k), 1});
      bar->gameObject()->SetActive(k < 1);
    };
    const float right = Since(m_rightOutAt, intro.RightUIState == "RightBar_out");
    if (right >= 0) slideOut(m_rightBar, right);
    const float gauge = Since(m_gaugeOutAt, intro.SPGaugeUIState == "SP_out");
    if (gauge >= 0) slideOut(m_gaugeBar, gauge);

    const float in = Since(m_telopInAt, intro.IsClearTelopShown);
    const float out = Since(m_telopOutAt, intro.ClearTelopState == "TelopClear_out");
    float alpha = in >= 0 ? std::clamp(in / 0.2f, 0.0f, 1.0f) : 0.0f;
    float scale = in >= 0 ? 0.6f + 0.4f * EaseOut(in / 0.25f) : 1.0f;
    // The out animation holds the caption a moment, then lets it swell and fade.
    if (out >= 0) {
      const float fade = std::clamp((out - kTelopHoldSeconds) / kTelopFadeSeconds, 0.0f, 1.0f);
      alpha *= 1 - fade;
      scale += 0.3f * fade;
    }
    m_clearTelop->gameObject()->SetActive(alpha > 0);
    m_clearTelop->SetColor(Color(1, 0.88f, 0.44f, alpha));
    m_clearTelop->transform()->SetLocalScale({scale, scale, 1});
    // Where the level's script put or turned the telop, in the HUD's pixels from its own place.
    if (auto* telop = flow->clearTelop.Get()) Follow(static_cast<RectTransform*>(m_clearTelop->transform()), telop->transform());

    const auto& window = flow->coins.Window;
    auto* windowObject = flow->coinWindow.Get();
    // A script's show of the window plays its drop again.
    if (windowObject && windowObject->EntryPlays != m_coinWindowEntries) {
      m_coinWindowEntries = windowObject->EntryPlays;
      if (window.IsShown) m_coinWindowAt = Time::Get().unscaledTime;
    }
    const float down = Since(m_coinWindowAt, window.IsShown);
    m_coinWindow->gameObject()->SetActive(down >= 0);
    if (down < 0) return;
    const float lift = (1 - EaseOut(down / kBarOutSeconds)) * (1.05f - kCoinWindowBottom);
    m_coinWindow->SetAnchors({0.02f, kCoinWindowBottom + lift}, {kHudShare - 0.02f, kCoinWindowTop + lift});
    if (windowObject) Follow(m_coinWindow, windowObject->transform());
    m_coinWindowCount->SetNumber(window.CoinCount);
    m_coinWindowFill->SetFillAmount(std::clamp(window.GaugeFillAmount, 0.0f, 1.0f));
    // Each bonus coin pops a "+1" that rises and fades.
    if (window.PopUps != m_popUps) {
      m_popUps = window.PopUps;
      m_popUpAt = Time::Get().unscaledTime;
    }
    const float pop = m_popUpAt < 0 ? 1 : static_cast<float>(Time::Get().unscaledTime - m_popUpAt) / 0.6f;
    m_coinPopUp->gameObject()->SetActive(pop < 1);
    if (pop < 1) {
      static_cast<RectTransform*>(m_coinPopUp->transform())->SetAnchoredPosition({0, 24 * pop});
      m_coinPopUp->SetColor(Color(1, 0.94f, 0.6f, 1 - pop));
    }
  }

  void UpdateHud() {
    m_moves->SetNumber(flow->moves.RemainMove());
    std::size_t i = 0;
    for (const auto& icon : flow->waves.TargetIcons) {
      if (i >= m_targets.size()) break;
      ShowTarget(m_targets[i++], icon, m_iconSprites);
    }
    for (; i < m_targets.size(); ++i) m_targets[i].root->SetActive(false);
    const auto& sub = flow->subTargets.Window;
    m_subTarget->gameObject()->SetActive(sub.IsShown());
    if (sub.IsShown()) {
      auto show = [&](SubTargetView& v, float alpha, const std::string& icon, const std::string& head, int number) {
        // Each view's parts take its opacity.
        v.root->SetActive(alpha > 0);
        v.caption->SetColor(Color(150 / 255.0f, 220 / 255.0f, 250 / 255.0f, alpha));
        v.icon->SetColor(Color(1, 1, 1, alpha));
        v.number->m_text->SetColor(Color(1, 1, 1, alpha));
        v.icon->SetSprite(Named(icon));
        v.number->SetHeadString(head);
        v.number->SetNumber(number);
      };
      show(m_subTargetView, sub.TargetAlpha, sub.TargetIconReference, "× ", sub.TargetCount);
      show(m_subRewardView, sub.RewardAlpha, sub.RewardIconReference, sub.RewardHead, sub.RewardNumber);
      // While a reward waits to be paid the window beats with its wait loop.
      const float beat = sub.AnimatorState == "SubTargetWindow_loop"
                             ? 1.0f + 0.05f * std::sin(static_cast<float>(Time::Get().time) * 9.0f)
                             : 1.0f;
      m_subTarget->SetLocalScale({beat, beat, 1});
    }
    m_gauge->SetFillAmount(puzzle::flow::SpecialGauge::FillAmount(flow->gauge.VisualGauge()));
    m_coins->SetNumber(flow->coins.CoinCount);
    const auto& filter = flow->blackFilter;
    m_filter->gameObject()->SetActive(filter.IsShown && filter.Alpha > 0);
    m_filter->SetColor(Color(0, 0, 0, filter.Alpha));
    const auto* cover = dynamic_cast<const puzzle::flow::TimedScreenFade*>(&puzzle::flow::IScreenFade::Instance());
    const float coverAlpha = cover ? cover->CoverAlpha : 0.0f;
    m_cover->gameObject()->SetActive(coverAlpha > 0);
    m_cover->SetColor(Color(0.1f, 0.08f, 0.06f, coverAlpha));

    const bool start = flow->startScreen.IsShown;
    m_startScreen->SetActive(start);
    if (start) {
      if (!m_balloonObject)
        if (auto* go = Engine::Current().Find(puzzle::flow::StartBalloon::ObjectName))
          m_balloonObject = go->GetComponent<puzzle::flow::StartBalloon>();
      if (auto* b = m_balloonObject.Get()) Follow(m_balloon, b->transform(), {0, kBalloonY});
      i = 0;
      // The targets stand in one row centred on the band, however many the level has.
      const std::size_t shown = std::min(m_startTargets.size(), flow->startScreen.MainTargetIcons.size());
      for (const auto& icon : flow->startScreen.MainTargetIcons) {
        if (i >= m_startTargets.size()) break;
        const float x = kStartTargetSpacing * (static_cast<float>(i) - (static_cast<float>(shown) - 1) / 2);
        static_cast<RectTransform*>(m_startTargets[i].root->transform())->SetAnchoredPosition({x, kStartTargetY});
        ShowTarget(m_startTargets[i++], icon, m_iconSprites);
      }
      for (; i < m_startTargets.size(); ++i) m_startTargets[i].root->SetActive(false);
    }

    UpdateClear();

    const auto result = flow->result.ResultType;
    const bool ended = result == ResultType::Clear ? !flow->bonusTime.IsActive : result == ResultType::Failed;
    m_endScreen->SetActive(ended);
    if (ended)
      m_endText->SetText(result == ResultType::Clear ? "<color=#ffe070>レベルクリア！</color>" : "<color=#ff8070>ゲームオーバー</color>");
  }

  std::shared_ptr<Sprite> m_tile = Sprite::Create("Board/slot_tile.png", {100, 100});
  BoardOutline m_outline;
  std::map<ColorLabel, std::shared_ptr<Sprite>> m_pieceSprites;
  std::map<std::string, std::shared_ptr<Sprite>> m_iconSprites;
  // Handles: a picture dies with its element, and an address may come back for another element.
  std::map<puzzle::board::Slot*, Handle<SpriteRenderer>> m_tiles;
  std::map<puzzle::board::Piece*, Handle<SpriteRenderer>> m_pieces;
  std::map<puzzle::board::BoardElement*, Handle<SpriteRenderer>> m_layers;
  std::map<puzzle::board::ObjectType, std::shared_ptr<Sprite>> m_kindSprites;
  std::map<std::string, std::shared_ptr<Sprite>> m_namedSprites;
  const std::shared_ptr<Sprite>& Named(const std::string& name, Vector2 size = {100, 100}) {
    auto& sprite = m_namedSprites[name];
    if (!sprite) sprite = Sprite::Create(name, size);
    return sprite;
  }
  struct MixerLampLook {
    Handle<SpriteRenderer> light, wanted;
  };
  std::map<puzzle::gimmicks::MixerPiece*, std::vector<MixerLampLook>> m_mixerLamps;
  std::map<puzzle::gimmicks::WindmillPiece*, Handle<SpriteRenderer>> m_windmillSails;
  SpriteRenderer* m_background = nullptr;
  std::string m_backgroundAddress;
  Image* m_filter = nullptr;
  Image* m_topMask = nullptr;
  Image* m_cover = nullptr;
  puzzle::flow::NumberText* m_moves = nullptr;
  std::vector<TargetRow> m_targets;
  struct SubTargetView {
    GameObject* root = nullptr;
    Text* caption = nullptr;
    Image* icon = nullptr;
    puzzle::flow::NumberRichText* number = nullptr;
  };
  RectTransform* m_subTarget = nullptr;
  SubTargetView m_subTargetView, m_subRewardView;
  Image* m_gauge = nullptr;
  puzzle::flow::NumberText* m_coins = nullptr;
  RectTransform* m_comboLayer = nullptr;
  std::map<puzzle::gimmicks::ComboTelop*, ComboCaption> m_comboCaptions;
  GameObject* m_startScreen = nullptr;
  RectTransform* m_balloon = nullptr;
  // The level's start balloon, which scripts may move; found once it is there.
  Handle<puzzle::flow::StartBalloon> m_balloonObject;
  std::vector<TargetRow> m_startTargets;
  GameObject* m_endScreen = nullptr;
  Text* m_endText = nullptr;
  RectTransform* m_rightBar = nullptr;
  RectTransform* m_gaugeBar = nullptr;
  Text* m_clearTelop = nullptr;
  RectTransform* m_coinWindow = nullptr;
  puzzle::flow::NumberText* m_coinWindowCount = nullptr;
  Image* m_coinWindowFill = nullptr;
  Text* m_coinPopUp = nullptr;
  int m_popUps = 0;
  int m_coinWindowEntries = 0;
  double m_popUpAt = -1;
  // When each clear picture began (unscaled seconds); -1 while it is not on.
  double m_rightOutAt = -1, m_gaugeOutAt = -1, m_telopInAt = -1, m_telopOutAt = -1, m_coinWindowAt = -1;
};

}  // namespace

void AddLevelView(puzzle::flow::LevelFlow& flow, puzzle::board::BoardScene& scene, puzzle::board::BoardPlayScene& play) {
  auto* go = GameObject::Create("LevelView");
  auto* camGo = GameObject::Create("BoardCamera");
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographic = true;
  cam->backgroundColor = {0.1f, 0.11f, 0.16f, 1};
  if (play.control) play.control->m_mainCamera = cam;
  // The board camera is the scene's main camera; the other cameras of the scene follow it.
  flow.mainCamera.m_mainCamera = cam;
  flow.mainCamera.m_systemCanvasSize = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  flow.mainCamera.StartCameraLink();
  auto* view = go->AddComponent<LevelView>();
  view->flow = &flow;
  view->scene = &scene;
  view->camera = cam;
  view->BuildHud();
}

}  // namespace app
