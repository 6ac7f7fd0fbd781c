#pragma once

namespace kv {
struct Game;
}

namespace kv::test {

// The heaviest mission tick the game meets: mission 3 with every truck
// unloaded (the whole table of 90 actors on the field) and every effect
// slot burning an explosion, smoke, debris, a blast ring, sparks or a swirl.
void StartBusyFight(Game& g);
// An ordinary fight: mission 0 as it starts.
void StartOrdinaryFight(Game& g);

// One tick of either fight as the game runs it on its headless host, kept
// going: the player stays alive and, in the busy fight, every burnt-out
// effect slot is lit again first.
void BusyFightTick(Game& g);
void OrdinaryFightTick(Game& g);

}  // namespace kv::test
