/*
 * Exercises spawning, naming, movement, depth scaling, cover, line of fire, drawing and firing of
 * actors held in the game's actor table. SetUp loads the kind table, sets the spawn cursor to 255
 * so the first Spawn wraps to id 1, and parks actor 0, whose x these tests use as the view offset,
 * at x 0. Place writes a still actor straight into a slot without Spawn, so an ActorTick sees only
 * movement, scaling and drawing. SolidFrames paints every frame of a kind, so draw order and
 * mirroring can be read from single canvas pixels. Tests that draw size the canvas to 600 by 400
 * first.
 */
#include "combat/actors.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/data_tables.h"
#include "platform/draw/canvas.h"
#include "platform/files/text.h"
#include "support/test_game.h"

namespace kv {
namespace {

// Two contrasting colours, so one canvas pixel tells which frame, or which half of a frame, was
// drawn last.
constexpr Colour kRed = Rgb(255, 0, 0), kBlue = Rgb(0, 0, 255);

class ActorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitKindTable(g);
    g.SpawnCursor = 255;
    // y -50 keeps the player 300 lines above a soldier at y 250. The cover search's limit of the
    // player's distance then rules nothing out unless a test moves the player.
    g.actors[0].x = 0;
    g.actors[0].y = -50;
  }

  // A still actor that neither wanders nor changes pose: only the movement,
  // depth scale and drawing of the tick apply to it.
  tman& Place(int id, int x, int y, int kind = 0) {
    tman& m = g.actors[id];
    // Reset the whole slot first, so fields a previous case set, such as facing, enemy or a
    // lowered hp, cannot carry over.
    m = tman{};
    m.active = 1;
    m.hp = m.hp_max = 1;
    m.kind = kind;
    // Target equal to position means the actor stays put unless a test moves its target.
    m.x = m.target_x = m.spawn_x = x;
    m.y = m.target_y = m.spawn_y = y;
    m.base_width = m.width = 15;
    m.base_height = m.height = 15;
    m.anim_mode = 2;
    return m;
  }

  // Six solid frames of one colour for `kind`.
  void SolidFrames(int kind, Colour left, Colour right) {
    for (Bitmap& frame : g.man_frames[kind]) {
      frame.SetSize(30, 30);
      for (int y = 0; y < 30; ++y) {
        // Columns 0 to 14 take `left` and 15 to 29 take `right`, so a mirrored draw shows up as
        // the colours swapping sides.
        for (int x = 0; x < 30; ++x) frame.SetPixel(x, y, x < 15 ? left : right);
      }
    }
  }

  test::TestGame tg{false};
  Game& g = tg.g();
};

// Spawn looks for a free slot after SpawnCursor, wraps from 254 back to 1, never uses 255, and
// leaves the cursor on the id it filled.
TEST_F(ActorTest, SpawnHandsOutIdsFromOneAndWrapsToTheNextFreeId) {
  Spawn(g, 120, 300, 7);
  const tman& truck = g.actors[1];
  EXPECT_EQ(g.SpawnCursor, 1);
  EXPECT_EQ(truck.active, 1);
  EXPECT_EQ(truck.kind, 7);
  // These stats come from kind 7's entry in the kind table, while the target and spawn point start
  // at the spawn position.
  EXPECT_EQ(truck.hp, 80);
  EXPECT_EQ(truck.sp, 5);
  EXPECT_EQ(truck.base_width, 20);
  EXPECT_EQ(truck.target_x, 120);
  EXPECT_EQ(truck.spawn_y, 300);

  // Ids 2 to 254 fill the rest, so together with id 1 every usable slot is now active.
  for (int i = 2; i <= 254; ++i) Spawn(g, 0, 250, 3);
  EXPECT_EQ(g.actors[254].kind, 3);
  EXPECT_EQ(g.actors[255].active, 0) << "id 255 is never handed out";

  Spawn(g, 0, 250, 1);  // a full table spawns nothing
  // No slot may have been overwritten with kind 1, which shows the full table was left alone.
  for (int id = 1; id <= 254; ++id) ASSERT_NE(g.actors[id].kind, 1) << id;
  EXPECT_EQ(g.actors[255].active, 0);

  g.actors[1].active = 0;
  g.actors[3].active = 0;
  // With ids 1 and 3 freed and the cursor at 254, the search passes 255 and lands on 1. The spawn
  // after that skips the still active id 2 and takes 3.
  g.SpawnCursor = 254;
  Spawn(g, 0, 250, 1);
  EXPECT_EQ(g.SpawnCursor, 1);
  EXPECT_EQ(g.actors[1].kind, 1);
  Spawn(g, 0, 250, 1);
  EXPECT_EQ(g.SpawnCursor, 3);

  g.actors[5].active = 0;
  Spawn(g, 0, 250, 256);  // no such kind
  // Id 5 stays free, so an unknown kind is turned away before any slot is taken.
  EXPECT_EQ(g.actors[5].active, 0);
}

// Decodes UTF-8 into code points.
std::vector<std::uint32_t> CodePoints(const std::string& s) {
  std::vector<std::uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    // The lead byte sets the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three, else
    // four. The mask 0x3F >> extra keeps the lead byte's payload bits, e.g. 0x1F for a two-byte
    // and 0x0F for a three-byte sequence.
    const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    // Each continuation byte adds six bits. The input must be complete UTF-8, since s[i + k] is
    // read without checking the length.
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

// The full-width katakana letters and the half-width katakana block of Unicode.
bool FullWidthKana(std::uint32_t cp) { return cp >= 0x30A1 && cp <= 0x30F6; }
bool HalfWidthKana(std::uint32_t cp) { return cp >= 0xFF66 && cp <= 0xFF9F; }

TEST_F(ActorTest, RandomNamesComeFromTheListOrAreMadeOfKanaPieces) {
  // Marking every list entry with 'N' and its index lets each drawn name be traced back to the
  // entry it must equal.
  for (int i = 0; i < kSyllableCount; ++i) g.name_syllables[i] = "N" + std::to_string(i);
  int made_up = 0;
  for (int n = 0; n < 3000; ++n) {
    const std::string name = RandomName(g);
    if (!name.empty() && name[0] == 'N') {
      EXPECT_EQ(name, g.name_syllables[std::stoi(name.substr(1))]);
      continue;
    }
    ++made_up;
    // A made-up name is a run of two-byte pieces, at most four of them. Each piece must convert to
    // one full-width katakana or a pair of half-width ones.
    ASSERT_EQ(name.size() % 2, 0u);
    ASSERT_LE(name.size(), 8u);
    for (size_t p = 0; p < name.size(); p += 2) {
      const std::vector<std::uint32_t> piece = CodePoints(ToUtf8(name.substr(p, 2)));
      const bool one_kana = piece.size() == 1 && FullWidthKana(piece[0]);
      const bool half_pair =
          piece.size() == 2 && HalfWidthKana(piece[0]) && HalfWidthKana(piece[1]);
      EXPECT_TRUE(one_kana || half_pair) << ToUtf8(name);
    }
  }
  // Over 3000 draws the made-up branch must occur yet stay under 100, so it is rare but reachable.
  EXPECT_GT(made_up, 0);
  EXPECT_LT(made_up, 100);

  // Kind 1 gets a given name on spawning and kind 3 does not.
  Spawn(g, 0, 300, 1);
  EXPECT_FALSE(g.actors[1].given_name.empty()) << "soldiers get a personal name";
  Spawn(g, 0, 300, 3);
  EXPECT_TRUE(g.actors[2].given_name.empty());
}

TEST_F(ActorTest, StepsGrowWithNearnessAndAnOvershootIsTakenBack) {
  struct Case {
    int y, to_x, to_y;  // target relative to the actor
    int x_after, y_after, facing;
  };
  // Steps scale with depth: 11 pixels at y 399 against 1 at y 199. Near the target they shrink,
  // and a step that passes the target is undone. A target 5 away at y 399 counts only as within
  // 10, so the halved step of 6 reaches 106 and overshoots; the actor then steps back to 100, now
  // facing left. Vertical steps follow the same pattern: 20 away at y 300 moves 3, and 4 away
  // moves 2.
  const Case cases[] = {
      {399, 50, 0, 11, 399, 0},   // near: long steps
      {199, 50, 0, 1, 199, 0},    // far: one pixel
      {399, -50, 0, -11, 399, 1},
      {399, 7, 0, 6, 399, 0},     // within 10: halved
      {399, 4, 0, 4, 399, 0},     // within 5: halved again, lands on it
      {399, 5, 0, 0, 399, 1},     // steps 6, overshoots, steps back
      {300, 0, 20, 0, 303, 0},
      {300, 0, 4, 0, 302, 0},     // within 6: halved
      {399, 0, -19, 0, 395, 0},
      {150, 0, 0, 0, 199, 0},     // above the horizon: onto the far line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "y " << c.y << " to " << c.to_x << "," << c.to_y);
    tman& m = Place(1, 100, c.y);
    // move_period 1 with FrameCounter 0 lets the actor move on this very tick.
    m.move_period = 1;
    m.target_x = 100 + c.to_x;
    m.target_y = c.y + c.to_y;
    g.FrameCounter = 0;
    ActorTick(g);
    EXPECT_EQ(m.x, 100 + c.x_after);
    EXPECT_EQ(m.y, c.y_after);
    EXPECT_EQ(m.facing, c.facing);
  }
}

TEST_F(ActorTest, ActorsAreScaledByDepth) {
  struct Case {
    int y, base, size;
  };
  // Base 15 is drawn at its base size at y 265 and doubles by y 399. At the far line, y 199, it
  // falls to 2, and base 5 at y 200 falls to 1.
  for (const Case& c : {Case{199, 15, 2}, Case{265, 15, 15}, Case{399, 15, 30},
                        Case{300, 25, 32}, Case{200, 5, 1}}) {
    tman& m = Place(1, 100, c.y);
    m.base_width = m.base_height = c.base;
    ActorTick(g);
    EXPECT_EQ(m.width, c.size) << c.y;
    EXPECT_EQ(m.height, c.size) << c.y;
  }
}

TEST_F(ActorTest, CoverIsTheNearestObjectInFrontNoFartherThanThePlayer) {
  Place(1, 100, 250);        // the soldier
  Place(2, 120, 300);        // rubble, 70 away
  Place(3, 80, 300);         // rubble, 70 away: the later id wins
  Place(4, 100, 240);        // behind the soldier: no cover
  Place(5, 100, 260).enemy = 1;  // a truck is no cover
  Place(6, 100, 255).hp = 0;     // broken rubble is no cover
  // Distance is |dx| + |dy|: both rubble pieces are 20 + 50 = 70 away, and id 3 replaces id 2 on
  // the tie.
  EXPECT_EQ(CoverFor(g, 1), 3);

  g.actors[0].x = 100;
  g.actors[0].y = 180;  // exactly 70 away: still taken
  EXPECT_EQ(CoverFor(g, 1), 3);
  // One line closer, the player is only 69 away, so rubble at 70 is too far and the result is 0,
  // meaning no cover.
  g.actors[0].y = 181;
  EXPECT_EQ(CoverFor(g, 1), 0);
}

TEST_F(ActorTest, LineOfFireIsBlockedBySomethingBeforeTheMuzzleOrOffTheView) {
  struct Case {
    int shooter_x, view_offset, blocker_x, blocker_hp;
    bool blocked;
  };
  // An actor counts as on screen when its x plus the view offset lies in 0..600. So 600 is clear,
  // 601 and -1 are blocked, and x 300 with offset 301 gives 601. A live blocker 5 pixels right of
  // the shooter blocks, but a broken one or one 15 pixels away does not.
  const Case cases[] = {
      {300, 0, 0, 0, false},    {300, 0, 305, 30, true}, {300, 0, 305, 0, false},
      {300, 0, 315, 30, false}, {601, 0, 0, 0, true},    {-1, 0, 0, 0, true},
      {600, 0, 0, 0, false},    {300, 301, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shooter_x << " " << c.blocker_x);
    g.actors[0].x = c.view_offset;
    Place(1, c.shooter_x, 300);  // muzzle at y 293
    tman& blocker = Place(2, c.blocker_x, 300);
    blocker.hp = c.blocker_hp;
    // Blocker x 0 stands for no blocker at all: the slot is made inactive.
    blocker.active = c.blocker_x != 0;
    EXPECT_EQ(LineOfFireBlocked(g, 1), c.blocked);
  }
}

TEST_F(ActorTest, ActorsAreDrawnFarToNearAndInIdOrder) {
  g.cg().SetSize(600, 400);
  SolidFrames(20, kRed, kRed);
  SolidFrames(21, kBlue, kBlue);

  Place(1, 300, 300, 21);  // near and blue, but the lower id
  Place(2, 305, 290, 20);  // farther back and red
  ActorTick(g);
  // Pixel (302, 295) lies inside both boxes. The red actor at y 290 is farther back and drawn
  // first, so blue covers it even though its id is lower.
  EXPECT_EQ(g.cg().Pixel(302, 295), kBlue);

  Place(1, 300, 300, 21);
  Place(2, 305, 300, 20);  // same line: the later id is drawn last
  ActorTick(g);
  // At equal depth id order decides, so id 2's red frame is drawn over id 1.
  EXPECT_EQ(g.cg().Pixel(302, 300), kRed);
}

TEST_F(ActorTest, FacingLeftDrawsTheFrameMirrored) {
  g.cg().SetSize(600, 400);
  SolidFrames(20, kRed, kBlue);
  // With a view offset of 40, actor x 260 lands on screen x 300, the centre of that box.
  g.actors[0].x = 40;
  Place(1, 260, 265, 20);  // base size: box 285..315
  ActorTick(g);
  EXPECT_EQ(g.cg().Pixel(290, 265), kRed);
  EXPECT_EQ(g.cg().Pixel(310, 265), kBlue);

  // Facing 1 mirrors the frame, so the blue right half now shows on the left.
  Place(1, 260, 265, 20).facing = 1;
  ActorTick(g);
  EXPECT_EQ(g.cg().Pixel(290, 265), kBlue);
  EXPECT_EQ(g.cg().Pixel(310, 265), kRed);
}

TEST_F(ActorTest, WallIsAGreyBoxAtItsBaseSize) {
  g.cg().SetSize(600, 400);
  Spawn(g, 300, 380, 6);
  ActorTick(g);
  // Kind 6 keeps its base width of 130 at y 380 instead of being scaled by depth.
  EXPECT_EQ(g.actors[1].width, 130);
  // The left edge of the box is 300 - 130 = 170, where the darker pen is drawn over the lighter
  // fill.
  EXPECT_EQ(g.cg().Pixel(300, 380), Rgb(153, 153, 153));
  EXPECT_EQ(g.cg().Pixel(170, 380), Rgb(102, 102, 102));  // the pen on its left edge
}

TEST_F(ActorTest, AttackingSoldierFiresByDepthAndDifficulty) {
  struct Case {
    int difficulty, y, period;
  };
  // Each row pairs a difficulty with a depth. The period between shots is 11 for kEasy at y 399
  // and 10 for the other two.
  for (const Case& c : {Case{kEasy, 399, 11}, Case{kExtream, 199, 10}, Case{kNomal, 300, 10}}) {
    SCOPED_TRACE(c.difficulty);
    g.my.Difficulty = c.difficulty;
    Spawn(g, 300, c.y, 5);
    // SpawnCursor holds the id just filled, and that id shifts the soldier's firing frames.
    const int id = g.SpawnCursor;
    g.actors[id].hp = 5;               // the pose keeps the soldier's hit points
    g.actors[id].change_kinds[0] = 0;  // stays in the attacking pose
    g.actors[id].active = 5;
    std::vector<int> fired;
    for (int f = 0; f < 40; ++f) {
      g.FrameCounter = f;
      // Clearing the effect slots before each tick means only this tick's effects are seen.
      // Effects of kind 255 are counted as shots.
      for (int& a : g.effects.Active) a = 0;
      ActorTick(g);
      for (int s = 0; s < kEffectSlots; ++s) {
        if (g.effects.Active[s] >= 1 && g.effects.Kind[s] == 255) fired.push_back(f);
      }
    }
    ASSERT_GE(fired.size(), 3u);
    // Shots fall on frames where frame + id is a multiple of the period, so soldiers with
    // different ids fire on different frames.
    for (int f : fired) EXPECT_EQ((f + id) % c.period, 0) << f;
    EXPECT_EQ(fired[1] - fired[0], c.period);
    // Deactivate this soldier so the next case's soldier is the only one firing.
    g.actors[id].active = 0;
  }
}

TEST_F(ActorTest, BlockedAttackingSoldierReturnsToThePlainPose) {
  Spawn(g, 300, 300, 5);
  g.actors[1].hp = 5;
  g.actors[1].change_kinds[0] = 0;  // only the blocked line can end the pose
  Spawn(g, 300, 300, 3);            // rubble right before the muzzle
  ActorTick(g);
  // One tick with rubble right before the muzzle turns the attacking kind 5 back into kind 1 with
  // type kSoldier.
  EXPECT_EQ(g.actors[1].kind, 1);
  EXPECT_EQ(g.actors[1].type, kSoldier);
}

}  // namespace
}  // namespace kv
