// The keyed pictures: the actor sprite sheets man1..man10, the two medals,
// and the contact sheet for reviewing them.
#pragma once
#include <string>

namespace assetgen {

// Writes cg/man<k>.bmp for every actor kind and cg/kunsyou.bmp, kunsyou2.bmp;
// with a non-empty contact_sheet also that PNG.
void WriteKeyedPictures(const std::string& cg_dir, const std::string& contact_sheet);

}  // namespace assetgen
