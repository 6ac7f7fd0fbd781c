#pragma once
#include <string>

namespace kv {
class Bitmap;
}

namespace kv::test {

// Holds a picture to the golden PNG tests/goldens/<name>.png, pixel for
// pixel. With KV_UPDATE_GOLDENS=1 in the environment the golden is written
// from the picture instead (scripts/update-goldens). On a mismatch the
// picture drawn is left beside the test binary as <name>.actual.png.
void ExpectGolden(const Bitmap& picture, const std::string& name);

}  // namespace kv::test
