#include "support/busy_fight.h"

#include "base/game.h"
#include "combat/actors.h"
#include "core/mission_start.h"
#include "platform/host/hosts.h"

namespace kv::test {

namespace {

constexpr int kTruckKind = 7;

// The effects that draw the most, by kind number, lit in turn.
constexpr int kBusyEffects[] = {147, 146, 159, 147, 190, 146, 161, 252, 140, 147};

void LightEffect(Game& g, int slot) {
  EffectTable& e = g.effects;
  e.Active[slot] = 1;
  e.Kind[slot] = kBusyEffects[slot % int(std::size(kBusyEffects))];
  e.TargetX[slot] = e.PosX[slot] = 40 + slot * 53 % 520;
  e.TargetY[slot] = e.PosY[slot] = 210 + slot * 37 % 180;
  e.OriginX[slot] = e.OriginY[slot] = 0;
  e.Text[slot] = "20";
  e.Work[slot][0] = 0;
}

void StartMissionNumber(Game& g, int mission) {
  g.ScreenMode = 0;
  g.my.Mission = mission;
  StartMission(g);
  g.actors[0].hp = g.actors[0].hp_max = 1000;
}

}  // namespace

void StartBusyFight(Game& g) {
  StartMissionNumber(g, 3);
  // Every truck drops its soldiers at once.
  for (int a = 1; a < kActorCount; ++a) {
    tman& truck = g.actors[a];
    if (truck.active < 1 || truck.kind != kTruckKind) continue;
    for (; truck.sp > 0; --truck.sp) Spawn(g, truck.x - 40 + 10 * truck.sp, truck.y + 5, 1);
  }
  for (int slot = 0; slot < kEffectSlots; ++slot) LightEffect(g, slot);
}

void StartOrdinaryFight(Game& g) { StartMissionNumber(g, 0); }

void BusyFightTick(Game& g) {
  for (int slot = 0; slot < kEffectSlots; ++slot)
    if (g.effects.Active[slot] < 1) LightEffect(g, slot);
  OrdinaryFightTick(g);
}

void OrdinaryFightTick(Game& g) {
  g.actors[0].hp = g.actors[0].hp_max;
  // As the game runs a tick, the audio device's clock included: the sounds
  // of the fight play out and leave room for the next.
  static_cast<HeadlessHost&>(g.host()).RunOneTick();
}

}  // namespace kv::test
