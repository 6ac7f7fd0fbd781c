// The game's icon: a gun sight on a soldier against the dusk of the title.
#pragma once
#include <string>

namespace assetgen {

// Writes icons/<size>.png for every size the desktop asks for.
void WriteIcons(const std::string& icons_dir);

}  // namespace assetgen
