#pragma once
#include <string>

namespace kv {

struct Game;

void Spawn(Game& g, int x, int y, int kind);
std::string RandomName(Game& g);  // Shift-JIS
void SwitchKind(Game& g, int actor, int kind);
// Behaviour, movement, depth scale and drawing of every live actor.
void ActorTick(Game& g);
// True when the shooter cannot fire: something stands before its muzzle or
// it is off the view.
bool LineOfFireBlocked(const Game& g, int shooter);
// The rubble or wall a soldier runs behind: the nearest live non-enemy actor
// nearer to the viewer, if no farther than the player; 0 when there is none.
int CoverFor(const Game& g, int soldier);

}  // namespace kv
