// The full-screen pictures: the start placeholder 00.bmp, the title, the
// difficulty and game-clear screens, the scrolling sky and the four
// mission result screens.
#pragma once
#include <string>

namespace assetgen {

void WriteScreens(const std::string& cg_dir);

}  // namespace assetgen
