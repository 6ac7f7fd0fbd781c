// The game-over music: a short, sombre General MIDI piece, written as a
// Standard MIDI File.
#pragma once
#include <string>

namespace assetgen {

void WriteGameOverTune(const std::string& path);

}  // namespace assetgen
