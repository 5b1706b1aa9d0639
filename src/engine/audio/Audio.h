#pragma once
// The audio backend on SDL2_mixer: sound clips by resource path ("Audio/click", an .ogg, .wav
// or .mp3 under the assets folder) on mixing channels, and one streamed music track. open()
// asks for the audio device (SDL_AUDIODRIVER=dummy works without sound hardware); when there
// is none it is logged once and every call below does nothing, so the game plays silent.
#include <string_view>

namespace qy {

class Audio {
 public:
  static bool open();
  static void close();
  static bool isOpen();

  // Plays a clip; returns a handle (>= 0) for the calls below, or -1 (missing clip, no device).
  static int playSound(std::string_view clip, float volume, bool loop);
  static void stop(int handle);
  static void setVolume(int handle, float volume);
  // A handle is playing until its clip ends or it is stopped (a later sound on the same
  // channel does not make an old handle playing again).
  static bool isPlaying(int handle);

  static bool playMusic(std::string_view clip, float volume, bool loop);
  static void stopMusic();
  static void setMusicVolume(float volume);
  static bool musicPlaying();

  // Clips loaded so far (tests).
  static size_t cachedClips();
};

}  // namespace qy
