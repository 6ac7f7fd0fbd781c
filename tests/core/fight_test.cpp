#include <gtest/gtest.h>

#include "combat/actors.h"
#include "core/input.h"
#include "platform/files/text.h"
#include "support/test_game.h"

namespace kv {
namespace {

using test::TestGame;

// A player aims at one soldier through the mouse and holds the AK-47's
// trigger until the soldier falls.
TEST(Fight, AimedRifleFireKillsASoldierAndPays) {
  TestGame t(true, 11);
  Game& g = t.g();
  FormKeyDown(g, vk::kReturn);
  FormKeyDown(g, vk::kReturn);
  g.form.MouseUp(MouseButton::Left, 0, 0);  // Enter held the trigger at (0, 0)
  for (int a = 1; a < kActorCount; ++a) g.actors[a].active = 0;
  g.SpawnCursor = 255;
  Spawn(g, 300, 330, 1);
  tman& soldier = g.actors[1];
  soldier.change_kinds[0] = 0;  // no pose changes, no wandering off
  soldier.move_period = 0;
  const int money = g.my.Money;
  g.form.MouseMove(300, 330);
  g.form.MouseDown(MouseButton::Left, 300, 330);
  bool saw_money_popup = false;
  for (int tick = 0; tick < 120 && soldier.kind != 2; ++tick) {
    t.host().ProcessMessages();
    for (int s = 0; s < kEffectSlots; ++s) {
      saw_money_popup |= g.effects.Active[s] >= 1 && g.effects.Kind[s] == 19 && g.effects.Text[s] == "$50";
    }
  }
  g.form.MouseUp(MouseButton::Left, 300, 330);
  EXPECT_EQ(soldier.kind, 2);
  EXPECT_EQ(g.my.Money, money + 50);
  EXPECT_EQ(g.my.TotalScore, 50);
  EXPECT_EQ(g.my.Chain, 1);
  EXPECT_GE(g.my.Hits, 1);
  EXPECT_EQ(g.LastTarget, 1);
  // The money popup may already be gone by the end; it was seen live.
  t.host().ProcessMessages();
  for (int s = 0; s < kEffectSlots; ++s) {
    saw_money_popup |= g.effects.Active[s] >= 1 && g.effects.Kind[s] == 19 && g.effects.Text[s] == "$50";
  }
  EXPECT_TRUE(saw_money_popup);
  EXPECT_GE(g.ResultDelay, 1);  // the only enemy is down: the mission is cleared
}

}  // namespace
}  // namespace kv
