// Finishing a synthesised sound and writing it as a PCM WAV file the
// game's mixer reads.
#pragma once
#include <string>

#include "sound_synth.h"

namespace assetgen {

// One sound as it goes into a file: one signal, or left and right.
struct Sound {
  Signal left, right;  // right empty: mono

  bool Stereo() const { return !right.s.empty(); }
};

Sound Mono(Signal x);
Sound Stereo(Signal left, Signal right);

// Finishes `sound` and writes it with `bits` (8 or 16) per sample: removes
// rumble below hearing and any offset, scales its peak to `peak_db` below
// full scale, cuts the tail where it would sink into the quantisation steps
// and fades both ends so it starts and stops without a click. Throws
// std::runtime_error naming the file if it cannot be written.
void WriteWav(Sound sound, int bits, double peak_db, const std::string& path);

}  // namespace assetgen
