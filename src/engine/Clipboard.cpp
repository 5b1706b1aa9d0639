#include "engine/Clipboard.h"

#include <SDL.h>

#include <mutex>

#include "engine/Log.h"
#include "engine/Platform.h"

namespace qy {
namespace {

std::mutex g_mutex;
std::string g_held;  // the clipboard while no video subsystem is up

bool systemClipboard() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

bool Clipboard::setText(std::string_view text) {
  if (systemClipboard()) {
    // SDL takes a C string: a text is cut at a NUL byte, which no save text holds.
    std::string copy(text);
    if (SDL_SetClipboardText(copy.c_str()) != 0) {
      log::error(std::string("clipboard: the text cannot be set: ") + SDL_GetError());
      return false;
    }
    platform::shareClipboard(copy);
    return true;
  }
  std::lock_guard lock(g_mutex);
  g_held.assign(text);
  return true;
}

std::string Clipboard::text() {
  if (systemClipboard()) {
    char* text = SDL_GetClipboardText();
    if (!text) {
      log::error(std::string("clipboard: the text cannot be read: ") + SDL_GetError());
      return {};
    }
    std::string out(text);
    SDL_free(text);
    return out;
  }
  std::lock_guard lock(g_mutex);
  return g_held;
}

}  // namespace qy
