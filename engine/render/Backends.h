#pragma once
// The two ways a frame reaches pixels, both through SDL2's renderer API so they draw the same: a headless
// backend rasterising into a software surface (no display needed; the dummy video driver is enough) and a
// window backend with vsync that also feeds window events into Input and Screen. Sprites are looked up by
// name under the content folder; a sprite the content does not ship is drawn as a placeholder whose shape
// and colour derive from its name, with a short form of the name written on it when there is room.
// Made while an engine is current, a backend registers its display services there (DisplaySettings.h):
// both the reduced scene target, the window backend also the frame pacing and the screen sleep switch.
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

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class WindowBackend {
 public:
  WindowBackend();
  ~WindowBackend();
  bool Init(const std::string& title, int width, int height, bool vsync, std::string& error);
  // Feeds pending window events into Input and Screen; false once the window was asked to close.
  bool PumpEvents();
  void Render(const DrawList& list);
  bool SavePng(const std::filesystem::path& path, std::string& error);
  void SetContentFolder(const std::filesystem::path& folder);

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
