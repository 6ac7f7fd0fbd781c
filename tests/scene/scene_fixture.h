#pragma once
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "base/game.h"
#include "platform/draw/canvas.h"
#include "scene/effect_table.h"
#include "support/test_game.h"

namespace kv::test {

// A battlefield with an empty effect table as a mission start leaves it,
// and passes run as the frame loop runs them (glow layer cleared first).
class SceneTest : public ::testing::Test {
 protected:
  SceneTest() : game_(false) {
    g().cg().SetSize(600, 400);
    g().bak().SetSize(600, 400);
    g().EffectCursor = 0;
    ClearEffects(g());
  }

  Game& g() { return game_.g(); }
  EffectTable& fx() { return g().effects; }

  void Fill(Bitmap& b, Colour colour) {
    Canvas& c = b.canvas();
    c.SetBrushStyle(BrushStyle::Solid);
    c.SetPenWidth(1);
    c.SetPenColour(colour);
    c.SetBrushColour(colour);
    c.Rectangle(-1, -1, 601, 401);
  }

  void Pass() {
    Fill(g().bak(), kBlack);
    DrawEffects(g());
    g().FrameCounter = (g().FrameCounter + 1) % 1000;
  }

  // Passes until the slot is free (at most `limit`).
  int PassesLived(int slot, int limit = 500) {
    int n = 0;
    while (fx().Active[slot] >= 1 && n < limit) {
      Pass();
      ++n;
    }
    return n;
  }

  tman& PlaceActor(int id, int kind, int x, int y, int width = 15, int height = 15) {
    tman& a = g().actors[id];
    a = tman{};
    a.active = 1;
    a.kind = kind;
    a.x = x;
    a.y = y;
    a.width = width;
    a.height = height;
    a.hp = a.hp_max = 100;
    return a;
  }

  // A seed whose generator satisfies `wanted` (tried on a copy).
  static std::uint32_t SeedWhere(const std::function<bool(Lcg&)>& wanted) {
    for (std::uint32_t seed = 1;; ++seed) {
      Lcg probe;
      probe.Seed(seed);
      if (wanted(probe)) return seed;
    }
  }

  TestGame game_;
};

// The box around every pixel of `colour` (empty when there is none).
struct InkBox {
  int left = 600, top = 400, right = -1, bottom = -1;
  bool Empty() const { return right < left; }
  int Width() const { return right - left + 1; }
};

inline InkBox FindInk(const Bitmap& b, const std::function<bool(Colour)>& is_ink) {
  InkBox box;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      if (!is_ink(b.Pixel(x, y) & 0xFFFFFF)) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

}  // namespace kv::test
