#include "platform/qt/alsa_pcm_output.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <mutex>

namespace kalviro {
namespace {

// ALSA prints every failure to stderr ("cannot find card '0'" on a machine
// without sound).  A missing device is normal for us, so it stays quiet.
void quietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

snd_pcm_format_t alsaFormat(SampleFormat format) {
  switch (format) {
    case SampleFormat::U8: return SND_PCM_FORMAT_U8;
    case SampleFormat::S16LE: return SND_PCM_FORMAT_S16_LE;
    case SampleFormat::S24LE: return SND_PCM_FORMAT_S24_3LE;
    case SampleFormat::S32LE: return SND_PCM_FORMAT_S32_LE;
    case SampleFormat::Float32LE: return SND_PCM_FORMAT_FLOAT_LE;
  }
  return SND_PCM_FORMAT_UNKNOWN;
}

struct PcmHandle {
  snd_pcm_t* pcm = nullptr;
  ~PcmHandle() {
    if (pcm) snd_pcm_close(pcm);
  }
};

}  // namespace

AlsaPcmOutput::AlsaPcmOutput(std::string device) : device_(std::move(device)) {
  static std::once_flag quiet;
  std::call_once(quiet, [] { snd_lib_error_set_handler(quietAlsaErrors); });
}

bool AlsaPcmOutput::play(const PcmSound& sound, const std::atomic<bool>& stop) {
  const std::size_t frameBytes = sound.bytesPerFrame();
  if (frameBytes == 0 || sound.data.empty()) return false;

  PcmHandle h;
  // Opened without blocking: a device held by another program must not
  // keep the sound thread (and so the end of the program) waiting.
  if (snd_pcm_open(&h.pcm, device_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
  if (snd_pcm_nonblock(h.pcm, 0) < 0) return false;
  constexpr unsigned kLatencyMicroseconds = 200000;
  if (snd_pcm_set_params(h.pcm, alsaFormat(sound.format), SND_PCM_ACCESS_RW_INTERLEAVED,
                         static_cast<unsigned>(sound.channels), static_cast<unsigned>(sound.sampleRate),
                         1 /* resample when the device needs another rate */, kLatencyMicroseconds) < 0) {
    return false;
  }

  // Written in pieces of 50 ms, so that a stop takes effect soon.
  const snd_pcm_uframes_t piece = std::max<snd_pcm_uframes_t>(static_cast<snd_pcm_uframes_t>(sound.sampleRate / 20), 1);
  const std::uint8_t* next = sound.data.data();
  snd_pcm_uframes_t left = sound.frameCount();
  int failures = 0;
  while (left > 0 && !stop) {
    const snd_pcm_sframes_t n = snd_pcm_writei(h.pcm, next, std::min(piece, left));
    if (n < 0) {
      // An underrun or a suspended device can be recovered a few times.
      if (++failures > 5 || snd_pcm_recover(h.pcm, static_cast<int>(n), 1) < 0) return false;
      continue;
    }
    failures = 0;
    next += static_cast<std::size_t>(n) * frameBytes;
    left -= static_cast<snd_pcm_uframes_t>(n);
  }
  if (stop) {
    snd_pcm_drop(h.pcm);
  } else {
    snd_pcm_drain(h.pcm);
  }
  return true;
}

std::unique_ptr<SoundPlayer> makeSystemSoundPlayer(const std::filesystem::path& programFolder) {
  return std::make_unique<AsyncSoundPlayer>(programFolder, std::make_unique<AlsaPcmOutput>());
}

}  // namespace kalviro
