/*
 * Turns cue names into backend voices and keeps their loudness current until they end. Play picks
 * the sheet and cue, Resolve fetches the wave bytes or describes the tone, and the started voice
 * becomes a Playback in m_playing under the player's own id. Gain, category and fade steps all
 * send the product from Effective, so no factor overwrites another. Update steps the backend and
 * the fades, and Drop is the one place where a playback leaves m_playing.
 */
#include "engine/audio/AudioPlayer.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/assets/AssetBundle.h"

namespace engine {

AudioPlayer& AudioPlayer::Get() {
  Engine& e = Engine::Current();
  if (auto* a = e.GetService<AudioPlayer>()) return *a;
  return *e.SetService(std::make_shared<AudioPlayer>(&e));
}

AudioPlayer::AudioPlayer(Engine* engine) : m_backend(std::make_unique<NullAudioBackend>()) {
  if (engine)
    m_hook = engine->AddFrameHook(FramePhase::PostLateUpdate, [this, engine] { Update(engine->time.unscaledDeltaTime); });
}

AudioPlayer::~AudioPlayer() {
  // The hook goes first, so no frame can call Update on a player being torn down.
  m_hook.Dispose();
  StopAll();
}

void AudioPlayer::SetBackend(std::unique_ptr<IAudioBackend> backend) {
  // Voice ids mean something only to the backend that gave them, so playbacks are dropped while
  // the old backend is still there to stop them.
  StopAll();
  m_backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

// ---- archives ----

std::uint32_t AudioPlayer::BindArchive(const std::filesystem::path& file, std::string& error) {
  auto bundle = AssetBundle::Open(file, error);
  if (!bundle) return 0;
  const std::uint32_t id = m_nextArchive++;
  m_archives.emplace(id, std::move(bundle));
  return id;
}

void AudioPlayer::UnbindArchive(std::uint32_t bindId) {
  // Voices of sheets reading from it stop; the sheets stay but play nothing until bound again.
  for (auto& [name, s] : m_sheets)
    if (s.archive == bindId)
      for (auto it = m_playing.begin(); it != m_playing.end();) {
        // Drop erases the current entry, so the next iterator has to be taken beforehand.
        auto next = std::next(it);
        if (it->second.sheet == name) Drop(it->first);
        it = next;
      }
  m_archives.erase(bindId);
}

// ---- sheets ----

bool AudioPlayer::AddCueSheet(CueSheet sheet, std::uint32_t archive) {
  if (archive != 0) {
    auto a = m_archives.find(archive);
    if (a == m_archives.end()) {
      Log::Error("Audio: the cue sheet {} names an archive that is not bound", sheet.name);
      return false;
    }
    // Checked before the old sheet of this name is removed, so a refused sheet leaves the old one
    // and its voices alone.
    for (const auto& [name, cue] : sheet.cues)
      if (!cue.file.empty() && !a->second->Contains(cue.file)) {
        Log::Error("Audio: the cue {} of {} names {}, which its archive lacks", name, sheet.name, cue.file);
        return false;
      }
  }
  RemoveCueSheet(sheet.name);
  // Copied because the sheet, name included, is moved from in the next statement. The fresh order
  // number puts a re-added sheet ahead of the others in SheetOfCue.
  std::string name = sheet.name;
  m_sheets[name] = Sheet{std::move(sheet), archive, m_nextOrder++};
  return true;
}

bool AudioPlayer::LoadCueSheetFile(const std::filesystem::path& file) {
  auto text = Files::ReadFile(file);
  if (!text) {
    Log::Error("Audio: the cue sheet {} cannot be read", file.string());
    return false;
  }
  std::string error;
  auto sheet = CueSheet::Parse(*text, file.stem().string(), error);
  if (!sheet) {
    Log::Error("Audio: the cue sheet {} is broken: {}", file.string(), error);
    return false;
  }
  return AddCueSheet(std::move(*sheet));
}

void AudioPlayer::RemoveCueSheet(const std::string& name) {
  if (!m_sheets.count(name)) return;
  for (auto it = m_playing.begin(); it != m_playing.end();) {
    auto next = std::next(it);
    if (it->second.sheet == name) Drop(it->first);
    it = next;
  }
  m_sheets.erase(name);
}

bool AudioPlayer::HasCueSheet(const std::string& name) const { return m_sheets.count(name) != 0; }

const CueSheet* AudioPlayer::GetCueSheet(const std::string& name) const {
  auto it = m_sheets.find(name);
  return it == m_sheets.end() ? nullptr : &it->second.sheet;
}

std::vector<std::string> AudioPlayer::CueSheetNames() const {
  std::vector<std::string> out;
  for (const auto& [name, s] : m_sheets) out.push_back(name);
  return out;
}

// Keeps the sheet with the highest order: when sheets of order 1 and 3 both have the cue, 3 wins.
// `cue` is written only on a hit, so callers set it to null first. Both pointers lead into
// m_sheets and last until that sheet is removed.
const AudioPlayer::Sheet* AudioPlayer::SheetOfCue(const std::string& cueName, const Cue** cue) const {
  const Sheet* best = nullptr;
  for (const auto& [name, s] : m_sheets) {
    auto it = s.sheet.cues.find(cueName);
    if (it != s.sheet.cues.end() && (!best || s.order > best->order)) {
      best = &s;
      *cue = &it->second;
    }
  }
  return best;
}

const Cue* AudioPlayer::FindCue(const std::string& cueName) const {
  const Cue* cue = nullptr;
  SheetOfCue(cueName, &cue);
  return cue;
}

// ---- playing ----

std::optional<SoundRequest> AudioPlayer::Resolve(const Sheet& sheet, const Cue& cue) {
  SoundRequest r;
  r.cue = cue.name;
  r.key = sheet.sheet.name + "/" + cue.name;
  std::string file = cue.file;
  // A label this cue has no file for falls back to the cue's own file or tone; a matching one
  // takes over even from a tone.
  if (!cue.selector.empty()) {
    auto label = m_selectorLabels.find(cue.selector);
    if (label != m_selectorLabels.end())
      if (auto f = cue.labelFiles.find(label->second); f != cue.labelFiles.end()) {
        file = f->second;
        // The arrangement needs its own key, as in Puzzle/bgm_title/Field, or a backend that keeps
        // decoded sounds would go on playing the one it met first.
        r.key += "/" + label->second;
      }
  }
  if (file.empty()) {
    r.toneHz = cue.toneHz;
    r.seconds = cue.seconds;
    return r;
  }
  std::string error;
  if (sheet.archive != 0) {
    auto a = m_archives.find(sheet.archive);
    if (a == m_archives.end()) {
      error = "its archive is not bound";
    } else if (auto bytes = a->second->Read(file, error)) {
      r.bytes = std::move(*bytes);
      return r;
    }
  } else if (auto cached = m_looseFiles.find((m_soundFolder / file).string()); cached != m_looseFiles.end()) {
    r.bytes = cached->second;
    return r;
  } else if (auto bytes = Files::ReadFile(m_soundFolder / file)) {
    m_looseFiles.emplace((m_soundFolder / file).string(), *bytes);
    r.bytes = std::move(*bytes);
    return r;
  } else {
    error = "the file " + (m_soundFolder / file).string() + " cannot be read";
  }
  // insert reports true only the first time, so a cue retried each frame warns once. The prefix
  // keeps these entries apart from the missing-cue ones Play puts in the same set.
  if (m_missingLogged.insert("data:" + r.key).second) Log::Warn("Audio: the cue {} cannot play: {}", cue.name, error);
  return std::nullopt;
}

// With a cue volume of 0.8, a call volume of 0.5, gain 1, category 0.5 and a fade at 0.5, the
// result is 0.4 x 1 x 0.5 x 0.5 = 0.1.
float AudioPlayer::Effective(const Playback& p) const {
  return p.volume * p.gain * CategoryVolume(p.category) * p.fade;
}

int AudioPlayer::Play(const std::string& cueName, float volume) {
  PlayOptions options;
  options.volume = volume;
  return Play(cueName, options);
}

int AudioPlayer::Play(const std::string& cueName, const PlayOptions& options) {
  const Cue* cue = nullptr;
  const Sheet* sheet = nullptr;
  if (options.sheet.empty()) {
    sheet = SheetOfCue(cueName, &cue);
  } else if (auto s = m_sheets.find(options.sheet); s != m_sheets.end()) {
    if (auto c = s->second.sheet.cues.find(cueName); c != s->second.sheet.cues.end()) {
      sheet = &s->second;
      cue = &c->second;
    }
  }
  if (!sheet) {
    if (m_missingLogged.insert(options.sheet + "/" + cueName).second)
      Log::Warn("Audio: no cue sheet{} has the cue {}", options.sheet.empty() ? "" : " " + options.sheet, cueName);
    return 0;
  }
  auto sound = Resolve(*sheet, *cue);
  if (!sound) return 0;
  Playback p;
  p.cue = cueName;
  p.sheet = sheet->sheet.name;
  p.category = cue->category;
  p.volume = std::clamp(options.volume, 0.0f, 1.0f) * cue->volume;
  p.voice = m_backend->Play(*sound, Effective(p), options.loop.value_or(cue->loop));
  if (p.voice == 0) return 0;
  // Separate from the backend's voice id, so playback ids do not repeat after a change of backend.
  const int id = m_nextPlayback++;
  m_playing.emplace(id, std::move(p));
  return id;
}

// An unknown or already dropped id does nothing. Clearing m_music here keeps the rule that a
// nonzero m_music is in m_playing, without which m_playing[old] in StopMusic would create an empty
// entry.
void AudioPlayer::Drop(int playback) {
  auto it = m_playing.find(playback);
  if (it == m_playing.end()) return;
  m_backend->Stop(it->second.voice);
  if (m_music == playback) m_music = 0;
  m_playing.erase(it);
}

void AudioPlayer::Stop(int playback) { Drop(playback); }

void AudioPlayer::StopCue(const std::string& cueName) {
  for (auto it = m_playing.begin(); it != m_playing.end();) {
    auto next = std::next(it);
    if (it->second.cue == cueName) Drop(it->first);
    it = next;
  }
}

void AudioPlayer::StopAll() {
  while (!m_playing.empty()) Drop(m_playing.begin()->first);
}

void AudioPlayer::SetPaused(int playback, bool paused) {
  auto it = m_playing.find(playback);
  if (it == m_playing.end() || it->second.paused == paused) return;
  it->second.paused = paused;
  m_backend->SetPaused(it->second.voice, paused);
}

bool AudioPlayer::IsPaused(int playback) const {
  auto it = m_playing.find(playback);
  return it != m_playing.end() && it->second.paused;
}

void AudioPlayer::SetGain(int playback, float gain) {
  auto it = m_playing.find(playback);
  if (it == m_playing.end()) return;
  it->second.gain = std::clamp(gain, 0.0f, 1.0f);
  m_backend->SetVolume(it->second.voice, Effective(it->second));
}

// An ended voice keeps its entry until the next Update, so the backend is asked as well.
bool AudioPlayer::IsPlaying(int playback) const {
  auto it = m_playing.find(playback);
  return it != m_playing.end() && m_backend->IsPlaying(it->second.voice);
}

float AudioPlayer::EffectiveVolume(int playback) const {
  auto it = m_playing.find(playback);
  return it == m_playing.end() ? 0.0f : Effective(it->second);
}

void AudioPlayer::SetCategoryVolume(const std::string& category, float volume) {
  m_categoryVolumes[category] = std::clamp(volume, 0.0f, 1.0f);
  for (auto& [id, p] : m_playing)
    if (p.category == category) m_backend->SetVolume(p.voice, Effective(p));
}

float AudioPlayer::CategoryVolume(const std::string& category) const {
  auto it = m_categoryVolumes.find(category);
  return it == m_categoryVolumes.end() ? 1.0f : it->second;
}

void AudioPlayer::SetSelectorLabel(const std::string& selector, const std::string& label) {
  m_selectorLabels[selector] = label;
}

std::string AudioPlayer::SelectorLabel(const std::string& selector) const {
  auto it = m_selectorLabels.find(selector);
  return it == m_selectorLabels.end() ? std::string() : it->second;
}

// ---- music ----

void AudioPlayer::StartFade(Playback& p, float to, double seconds, bool stopAfter) {
  // Starts from the factor reached so far, so turning round midway makes no jump: one second into
  // a four-second fade-in it is 0.25, and a fade-out goes down from there.
  p.fadeFrom = p.fade;
  p.fadeTo = to;
  p.fadeElapsed = 0;
  p.fadeSeconds = std::max(0.0, seconds);
  p.stopAfterFade = stopAfter;
}

const std::string& AudioPlayer::CurrentMusicCue() const {
  static const std::string none;
  auto it = m_playing.find(m_music);
  return it == m_playing.end() ? none : it->second.cue;
}

int AudioPlayer::PlayMusic(const std::string& cueName, double fadeSeconds, const std::string& sheet) {
  if (m_music != 0 && CurrentMusicCue() == cueName && (sheet.empty() || m_playing[m_music].sheet == sheet)) {
    StartFade(m_playing[m_music], 1, fadeSeconds, false);
    return m_music;
  }
  // Has to run while m_music still names the old music, which therefore goes even when the new cue
  // then fails to play.
  StopMusic(fadeSeconds);
  PlayOptions options;
  options.sheet = sheet;
  const int id = Play(cueName, options);
  if (id == 0) return 0;
  Playback& p = m_playing[id];
  if (fadeSeconds > 0) {
    p.fade = 0;
    // Play has already started the voice at full level and the first fade step waits for Update,
    // so it is silenced here.
    m_backend->SetVolume(p.voice, 0);
    StartFade(p, 1, fadeSeconds, false);
  }
  m_music = id;
  return id;
}

void AudioPlayer::StopMusic(double fadeSeconds) {
  if (m_music == 0) return;
  const int old = m_music;
  // From here the old playback fades out by itself, so new music can start beside it, even with
  // the same cue.
  m_music = 0;
  if (fadeSeconds <= 0) return Drop(old);
  StartFade(m_playing[old], 0, fadeSeconds, true);
}

void AudioPlayer::Update(double seconds) {
  // Advanced first, so a voice that ends in this step is found and dropped in the same call.
  m_backend->Advance(seconds);
  std::vector<int> finished;
  for (auto& [id, p] : m_playing) {
    if (p.paused) continue;
    // A fade of zero length still runs once when its ends differ, with t at 1. Otherwise, 0.5
    // seconds into a 2-second fade from 1 to 0, t is 0.25 and the factor 0.75.
    if (p.fadeSeconds > 0 || p.fadeFrom != p.fadeTo) {
      p.fadeElapsed += seconds;
      const double t = p.fadeSeconds > 0 ? std::min(1.0, p.fadeElapsed / p.fadeSeconds) : 1.0;
      p.fade = static_cast<float>(p.fadeFrom + (p.fadeTo - p.fadeFrom) * t);
      m_backend->SetVolume(p.voice, Effective(p));
      if (t >= 1) {
        p.fadeFrom = p.fadeTo;
        p.fadeSeconds = 0;
        if (p.stopAfterFade) finished.push_back(id);
      }
    }
    if (!m_backend->IsPlaying(p.voice)) finished.push_back(id);
  }
  // Erasing inside the loop would break the iteration. An id may be listed twice, for its finished
  // fade and its ended voice; the second Drop finds nothing.
  for (int id : finished) Drop(id);
}

}  // namespace engine
