/*
 * Keeps a copy of each text set and prefers the desktop clipboard for reading when SDL video is
 * running and holds text.
 */
#include "engine/services/Clipboard.h"

#include <SDL.h>

namespace engine {

namespace {
std::string& Kept() {
  static std::string text;
  return text;
}
}  // namespace

void Clipboard::SetText(const std::string& text) {
  Kept() = text;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_SetClipboardText(text.c_str());
}

std::string Clipboard::GetText() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_HasClipboardText()) {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    // SDL allocates the returned text, so it is copied first and released here.
    SDL_free(text);
    return out;
  }
  return Kept();
}

}  // namespace engine
