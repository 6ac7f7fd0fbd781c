// The game's icon: a gun sight on a soldier against the dusk of the title.
#pragma once
#include <string>

namespace assetgen {

// Writes icons/<size>.png for every size the desktop asks for, and the
// scalable icons/kv.svg.
void WriteIcons(const std::string& icons_dir);
void WriteScalableIcon(const std::string& path);

}  // namespace assetgen
