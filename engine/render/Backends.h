#pragma once
// The two ways a frame reaches pixels, both through SDL2's renderer API so they draw the same: a headless
// backend rasterising into a software surface (no display needed; the dummy video driver is enough) and a
// window backend with vsync that also feeds window events into Input and Screen. Sprites are looked up by
// name in the content folder's atlases ("atlas/*.json", SpriteAtlas.h), each atlas one texture for all its
// sprites, else as a picture file of their own under the content folder; a sprite the content does not
// ship is drawn as a placeholder whose shape and colour derive from its name, with a short form of the
// name written on it when there is room.
// Made while an engine is current, a backend registers its display services there (DisplaySettings.h):
// both the reduced scene target, the window backend also the frame pacing and the screen sleep switch.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/DrawList.h"

namespace engine {

class DrawListRasterizer;

class HeadlessBackend {
 public:
  HeadlessBackend();
  ~HeadlessBackend();
  // False (with `error`) when the software renderer cannot be made.
  bool Init(int width, int height, std::string& error);
  void Render(const DrawList& list);
  // Writes the last rendered frame; false with `error` when the file cannot be written.
  bool SavePng(const std::filesystem::path& path, std::string& error);
  void SetContentFolder(const std::filesystem::path& folder);
  // Picture files loaded so far (an atlas counts once, however many of its sprites are drawn).
  std::size_t PictureLoadCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class WindowBackend {
 public:
  WindowBackend();
  ~WindowBackend();
  // False with the reason in `error` when no window can be shown, also when there is no display to show
  // it on (no display variable, or only a video driver that draws nowhere).
  bool Init(const std::string& title, int width, int height, bool vsync, std::string& error);
  // Feeds pending window events into Input and Screen; false once the window was asked to close.
  bool PumpEvents();
  void Render(const DrawList& list);
  bool SavePng(const std::filesystem::path& path, std::string& error);
  void SetContentFolder(const std::filesystem::path& folder);
  // Picture files loaded so far (an atlas counts once, however many of its sprites are drawn).
  std::size_t PictureLoadCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The short form of a sprite name drawn on its placeholder ("ItemIcon/heart_big.png" -> "HB").
std::string PlaceholderLabel(const std::string& spriteName);
// The placeholder's colour and shape index (0 rounded box, 1 circle, 2 diamond, 3 hexagon) from the name.
Color PlaceholderColor(const std::string& spriteName);
int PlaceholderShape(const std::string& spriteName);

}  // namespace engine
