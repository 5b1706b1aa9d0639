/*
 * Plays sounds and one music track through SDL_mixer, with its state in a single function-local
 * static. Calls made while the mixer is closed return early, so open() has to succeed first. A
 * clip name is resolved to a file, loaded once into the chunk cache and started on a free channel.
 * The caller gets a handle that stays valid until another sound starts on that channel. Music
 * bypasses the cache and is loaded anew for each playMusic().
 */
#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace qy {
namespace {

// Also the base of the handle arithmetic and the size of State::serial, so the mixer must be given
// this same number of channels.
constexpr int kChannels = 16;

struct State {
  bool open = false;
  bool failedOnce = false;
  std::map<std::string, Mix_Chunk*, std::less<>> chunks;
  std::vector<unsigned> serial = std::vector<unsigned>(kChannels, 0);
  Mix_Music* music = nullptr;
};

State& state() {
  static State s;
  return s;
}

// Clamps first, then rounds to the mixer's 0..128 range: 0.3 gives 38.4 + 0.5, cut to 38.
int toVolume(float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f); }

// The first extension that resolves wins, so an .ogg hides a .wav of the same name.
std::optional<std::string> clipFile(std::string_view clip) {
  for (const char* ext : {".ogg", ".wav", ".mp3"})
    if (auto f = Resources::resolve(clip, ext)) return f;
  return std::nullopt;
}

Mix_Chunk* chunk(std::string_view clip) {
  State& s = state();
  auto it = s.chunks.find(clip);
  if (it != s.chunks.end()) return it->second;
  Mix_Chunk* c = nullptr;
  if (auto file = clipFile(clip)) {
    c = Mix_LoadWAV(file->c_str());
    if (!c) log::error("audio: cannot read " + std::string(clip) + ": " + Mix_GetError());
  } else {
    log::error("audio: no clip " + std::string(clip));
  }
  s.chunks.emplace(std::string(clip), c);  // a missing clip is remembered, so it is logged once
  return c;
}

// A handle is the channel with the serial of the sound started on it.
int makeHandle(int channel) { return static_cast<int>(state().serial[channel] * kChannels + channel); }
// Undoes makeHandle: the third sound on channel 5 has handle 3 * 16 + 5 = 53, which splits back
// into channel 5 and serial 3. Once a fourth starts there, the serials differ and the result is
// -1.
int channelOf(int handle) {
  if (handle < 0) return -1;
  int ch = handle % kChannels;
  return static_cast<unsigned>(handle / kChannels) == state().serial[ch] ? ch : -1;
}

}  // namespace

bool Audio::open() {
  State& s = state();
  if (s.open) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (!s.failedOnce) log::error(std::string("audio: no audio device, playing silent: ") + SDL_GetError());
    s.failedOnce = true;
    return false;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    if (!s.failedOnce) log::error(std::string("audio: cannot open the mixer, playing silent: ") + Mix_GetError());
    s.failedOnce = true;
    // Balances the SDL_InitSubSystem above, so a later open() starts afresh.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
  Mix_AllocateChannels(kChannels);
  s.open = true;
  log::info(std::string("audio: opened (") + SDL_GetCurrentAudioDriver() + ")");
  return true;
}

void Audio::close() {
  State& s = state();
  if (!s.open) return;
  // Playback stops before the chunks and music it reads from are freed. The serials are kept, so
  // old handles cannot match sounds started after a reopen.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  if (s.music) Mix_FreeMusic(s.music);
  s.music = nullptr;
  for (auto& [name, c] : s.chunks)
    if (c) Mix_FreeChunk(c);
  s.chunks.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.open = false;
}

bool Audio::isOpen() { return state().open; }

int Audio::playSound(std::string_view clip, float volume, bool loop) {
  if (!state().open || clip.empty()) return -1;
  Mix_Chunk* c = chunk(clip);
  if (!c) return -1;
  int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (ch < 0 || ch >= kChannels) return -1;  // every channel busy: this sound is dropped
  Mix_Volume(ch, toVolume(volume));
  ++state().serial[ch];
  return makeHandle(ch);
}

void Audio::stop(int handle) {
  if (!state().open) return;
  int ch = channelOf(handle);
  if (ch >= 0) Mix_HaltChannel(ch);
}

void Audio::setVolume(int handle, float volume) {
  if (!state().open) return;
  int ch = channelOf(handle);
  if (ch >= 0) Mix_Volume(ch, toVolume(volume));
}

bool Audio::isPlaying(int handle) {
  if (!state().open) return false;
  int ch = channelOf(handle);
  return ch >= 0 && Mix_Playing(ch);
}

bool Audio::playMusic(std::string_view clip, float volume, bool loop) {
  State& s = state();
  if (!s.open) return false;
  auto file = clipFile(clip);
  if (!file) {
    log::error("audio: no music " + std::string(clip));
    return false;
  }
  Mix_HaltMusic();
  if (s.music) Mix_FreeMusic(s.music);
  s.music = Mix_LoadMUS(file->c_str());
  if (!s.music) {
    log::error("audio: cannot read " + std::string(clip) + ": " + Mix_GetError());
    return false;
  }
  Mix_VolumeMusic(toVolume(volume));
  // Here 1 means play once, while Mix_PlayChannel counts extra repeats and takes 0 for that.
  return Mix_PlayMusic(s.music, loop ? -1 : 1) == 0;
}

void Audio::stopMusic() {
  if (state().open) Mix_HaltMusic();
}

void Audio::setMusicVolume(float volume) {
  if (state().open) Mix_VolumeMusic(toVolume(volume));
}

bool Audio::musicPlaying() { return state().open && Mix_PlayingMusic(); }

size_t Audio::cachedClips() { return state().chunks.size(); }

}  // namespace qy
