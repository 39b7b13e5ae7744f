/*
 * Spreads the level's colour rates over a ring by rounding them to whole copies, dealing those
 * into sections and shuffling inside each. Level initialisation fills GenerateColorRates first and
 * then rebuilds the ring, and GetColor reads it through ColorPatternIndex. The two random draws
 * use the same rates but leave the ring and its index alone. Changing the rates directly has no
 * effect on the ring until InitializeColorPattern runs again.
 */
#include "puzzle/board/PieceColorRateManager.h"
#include "foundation/appstate/ScriptRegistry.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/ListHelpers.h"

namespace puzzle::board {

// nearbyint follows the current floating-point rounding mode; the half-to-even result relies on
// the default one. 12.5 gives 12 and 17.5 gives 18.
int RoundHalfToEven(double v) { return static_cast<int>(std::nearbyint(v)); }

void ColorRates::Set(ColorLabel color, float rate) {
  for (auto& e : m_entries)
    if (e.first == color) {
      e.second = rate;
      return;
    }
  m_entries.emplace_back(color, rate);
}

float ColorRates::Rate(ColorLabel color) const {
  for (auto& e : m_entries)
    if (e.first == color) return e.second;
  // An absent colour reads the same as one stored with rate 0.
  return 0;
}

const foundation::ScriptBinding& PieceColorRateManager::GetBinding() const {
  using M = PieceColorRateManager;
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("PieceColorRateManager")
          .Op("EnableCustomColorPattern", &M::EnableCustomColorPattern, {"_isEnable"})
          .Op("TestToggleEnableCustomColorPattern", &M::TestToggleEnableCustomColorPattern)
          .Property<M, bool>("IsEnableCustomColorPattern", [](M& m) { return m.IsEnableCustomColorPattern(); });
  return binding;
}

void PieceColorRateManager::AwakeChild() {
  foundation::ScriptTargetRegistry().AddTarget(this, "PieceColorRateManager");
  m_levelInit = Services::LevelFlow().OnLevelInitializeObservable().Subscribe([this](const LevelData* level) {
    // A null level leaves the previous rates and ring in force.
    if (level) ApplyLevel(*level);
  });
}

void PieceColorRateManager::ApplyLevel(const LevelData& level) {
  GenerateColorRates.Clear();
  for (auto& s : level.PieceGenerateSettings()) GenerateColorRates.Set(s.m_color, s.m_appearanceRate);
  InitializeColorPattern();
}

ColorLabel PieceColorRateManager::GetColor() {
  if (m_pattern.empty()) {
    // Logged once per pattern build, since generators may ask for every new piece;
    // InitializeColorPattern rearms it.
    if (!m_emptyLogged) engine::Log::Error("level error: no colour settings, the colour pattern is empty");
    m_emptyLogged = true;
    return ColorLabel::None;
  }
  ColorLabel c = ListExtension::LoopElementAt(m_pattern, ColorPatternIndex);
  ++ColorPatternIndex;
  return c;
}

ColorLabel PieceColorRateManager::GetRandomColor() {
  const auto& entries = GenerateColorRates.Entries();
  if (entries.empty()) return ColorLabel::White;
  float total = 0;
  for (auto& e : entries) total += e.second;
  const float r = BoardRandom().Range(0.0f, total);
  double running = 0;
  for (auto& e : entries) {
    running += e.second;
    if (running >= r) return e.first;
  }
  // Reached when rounding leaves the running sum just below r.
  return entries.back().first;
}

// A weighted draw without replacement: each round totals the remaining rates, picks one colour and
// removes it. The result holds every entry once, with high rates tending to come early.
std::vector<ColorLabel> PieceColorRateManager::GetListedRandomColor() {
  auto copy = GenerateColorRates.Entries();
  std::vector<ColorLabel> out;
  while (!copy.empty()) {
    float total = 0;
    for (auto& e : copy) total += e.second;
    const float r = BoardRandom().Range(0.0f, total);
    float running = 0;
    // The last entry is the fallback when rounding keeps the sum under r.
    std::size_t pick = copy.size() - 1;
    for (std::size_t i = 0; i < copy.size(); ++i) {
      running += copy[i].second;
      if (running >= r) {
        pick = i;
        break;
      }
    }
    out.push_back(copy[pick].first);
    copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  return out;
}

void PieceColorRateManager::InitializeColorPattern() {
  ColorPatternIndex = 0;
  m_pattern.clear();
  m_emptyLogged = false;
  auto pairs = GenerateColorRates.Entries();
  if (pairs.empty()) {
    engine::Log::Error("level error: no colour settings, no colour pattern can be built");
    return;
  }
  double total = 0;
  for (auto& p : pairs) total += p.second;
  // A total of zero would be divided by below. The ring stays empty, so GetColor answers None.
  if (total <= 0) {
    engine::Log::Error("level error: colour rates sum to {}, no colour pattern can be built", total);
    return;
  }
  // Ascending order puts the highest rate last, where both padding and cutting fall, so rounding
  // errors land on the most frequent colour.
  std::stable_sort(pairs.begin(), pairs.end(), [](auto& a, auto& b) { return a.second < b.second; });
  const int size = SectionNumber * SectionSize;
  std::vector<ColorLabel> expanded;
  for (auto& p : pairs) {
    // Four equal rates give 12.5, so 12 copies each, 48 in all, and the last colour is padded to
    // 14. Three equal rates give 17 each, 51 in all, and the last is cut to 16.
    const int n = RoundHalfToEven(p.second * size / total);
    for (int i = 0; i < n; ++i) expanded.push_back(p.first);
  }
  while (static_cast<int>(expanded.size()) < size) expanded.push_back(pairs.back().first);
  expanded.resize(static_cast<std::size_t>(size));
  std::vector<std::vector<ColorLabel>> sections(SectionNumber);
  // Dealing round the sections spreads each colour evenly: 17 copies land as 3 or 4 per section,
  // and the shuffle cannot move them out of it.
  for (int i = 0; i < size; ++i) sections[static_cast<std::size_t>(i % SectionNumber)].push_back(expanded[static_cast<std::size_t>(i)]);
  for (auto& s : sections) {
    ListExtension::Shuffle(s);
    m_pattern.insert(m_pattern.end(), s.begin(), s.end());
  }
  if (!RepairRuns(m_pattern))
    engine::Log::Warn("colour pattern: the rates admit no ring without long runs; kept the best found ({} faults)",
                      CountRunViolations(m_pattern));
}

int PieceColorRateManager::CountRunViolations(const std::vector<ColorLabel>& ring) {
  const int n = static_cast<int>(ring.size());
  if (n == 0) return 0;
  // Split the ring into runs, starting after a colour change so no run wraps.
  int start = 0;
  while (start < n && ring[static_cast<std::size_t>(start)] == ring[static_cast<std::size_t>((start + n - 1) % n)]) ++start;
  // Without a colour change there is no run boundary to start from.
  if (start == n) return n;  // a single colour all round
  std::vector<int> runs;
  int run = 0;
  for (int k = 0; k < n; ++k) {
    const int i = (start + k) % n;
    if (k > 0 && ring[static_cast<std::size_t>(i)] != ring[static_cast<std::size_t>((i + n - 1) % n)]) {
      runs.push_back(run);
      run = 0;
    }
    ++run;
  }
  runs.push_back(run);
  int faults = 0;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    // A run of 5 counts 3 faults, one for each position past the second.
    if (runs[r] >= 3) faults += runs[r] - 2;
    // The last run is compared with the first, as the ring closes. A B B A splits into B B and A
    // A, each followed by a pair, so it counts 2.
    if (runs[r] >= 2 && runs[(r + 1) % runs.size()] >= 2 && runs.size() > 1) ++faults;
  }
  return faults;
}

bool PieceColorRateManager::RepairRuns(std::vector<ColorLabel>& ring) {
  const int n = static_cast<int>(ring.size());
  if (n == 0) return true;
  ColorLabel c = ColorLabel::None;
  int run = 0, prev = 0, i = 0, clean = 0;
  std::vector<ColorLabel> best = ring;
  int bestFaults = CountRunViolations(ring);
  for (int step = 0; step < RepairStepLimit; ++step) {
    const ColorLabel x = ring[static_cast<std::size_t>(i)];
    // c and run describe the run being walked, prev the length of the one before it.
    if (x != c) {
      prev = run;
      c = x;
      run = 1;
    } else if (prev >= 2 || run + 1 >= 3) {
      int j = i;
      int guard = 0;
      while (ring[static_cast<std::size_t>(j)] == c && guard++ < n) j = (j + 1) % n;
      if (ring[static_cast<std::size_t>(j)] == c) break;  // one colour all round: nothing to exchange
      // The next different colour ahead is brought here: in A A A B the third A trades with B,
      // giving A A B A. The search may wrap and alter positions already passed, so the clean count
      // restarts.
      std::swap(ring[static_cast<std::size_t>(i)], ring[static_cast<std::size_t>(j)]);
      prev = run;
      c = ring[static_cast<std::size_t>(i)];
      run = 1;
      clean = 0;
      i = (i + 1) % n;
      const int faults = CountRunViolations(ring);
      // A swap can create faults elsewhere, so the best ring seen is kept apart from the working
      // one.
      if (faults < bestFaults) {
        bestFaults = faults;
        best = ring;
      }
      continue;
    } else {
      ++run;
    }
    i = (i + 1) % n;
    // With 50 entries, 54 clean positions are a full round plus 4, which also checks runs crossing
    // the end of the ring.
    if (++clean >= RepairCleanRun) return true;
  }
  ring = best;
  // A faultless best ring counts as success even when the step limit ended the walk.
  return bestFaults == 0;
}

}  // namespace puzzle::board
