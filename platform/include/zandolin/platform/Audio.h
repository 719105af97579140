#pragma once
// Sound effects: eight playback channels on the default sound output. Each
// channel holds one wave and plays it whole, once, from its first sample.
// Without a sound output every operation still succeeds and nothing sounds.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zandolin::platform {

class Audio {
 public:
  static constexpr int kChannelCount = 8;

  // Opens the default output; never fails: without one the device stays
  // inactive and silent.
  [[nodiscard]] static std::unique_ptr<Audio> Open();
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  [[nodiscard]] bool Active() const;

  // Reads a RIFF WAVE file and binds it to channel. The file is checked
  // even when the device is inactive, so a broken effect is found on every
  // machine. False with the reason when the file is not a usable wave or the
  // channel does not exist.
  [[nodiscard]] bool LoadWave(int channel, std::string_view bytes, std::string& reason);
  // Releases the channel's wave; the channel falls silent.
  void FreeWave(int channel);

  // Both do nothing on a channel without a wave.
  void Stop(int channel);
  void Play(int channel);

  // Further effects, each on whichever channel from 2 up is free, so they
  // never cut short the effects bound to channels 0 and 1. Checked like
  // LoadWave.
  static constexpr int kCueCount = 16;
  [[nodiscard]] bool LoadCue(int cue, std::string_view bytes, std::string& reason);
  void PlayCue(int cue);

  // Volume of every effect channel, 0 to 100 percent; muted plays at none.
  void SetVolume(int percent, bool muted);
  // Paused channels stop where they are and go on from there on resume;
  // so does the music.
  void Pause(bool paused);

  // Music: one track at a time beside the effects, looping for ever, with
  // a volume of its own. The bytes are a file in any format the mixer reads
  // (the game ships Ogg Vorbis) and are kept while the track is loaded.
  // False with the reason when it is no sound the mixer can play; without a
  // sound output nothing is checked and nothing plays.
  [[nodiscard]] bool LoadMusic(std::string bytes, std::string& reason);
  // From the start, round and round without a gap; a loaded track only.
  void PlayMusic();
  void StopMusic();
  void FreeMusic();
  [[nodiscard]] bool MusicPlaying() const;
  // Seconds into the track as it loops, or below 0 when unknown.
  [[nodiscard]] double MusicPosition() const;
  void SetMusicVolume(int percent, bool muted);

  struct Impl;

 private:
  explicit Audio(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace zandolin::platform
