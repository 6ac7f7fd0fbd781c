// The name list dat/name.dat: one katakana given name per line, from which
// the game names its soldiers.
#pragma once
#include <string>

namespace assetgen {

// Writes the 226 names in the Shift-JIS code page (CP932), each line ended
// by CR LF.
void WriteNameList(const std::string& path);

}  // namespace assetgen
