#pragma once

namespace kv {

struct Game;

// Every change between the game's screens happens here: title, difficulty
// choice, mission, result screen, shop, game clear, and the new run after a
// game over. Input and the frame loop decide when; combat grades the
// mission and meta keeps the shop's list, but neither switches a screen.

// Title -> difficulty choice (a click or Enter).
void LeaveTitle(Game& g);
// Difficulty choice -> the first mission of a run.
void StartFirstMission(Game& g);
// Mission end -> result screen: the battlefield empties and the mission is
// graded onto the result picture. Nothing while the game is over.
void ShowResultScreen(Game& g);
// Enter on the result screen: the shop, or after the fourth mission the
// game-clear screen.
void LeaveResultScreen(Game& g);
// Enter on the game-clear screen.
void BackToTitle(Game& g);
// The shop's ">OK" (or a click outside it): the next mission.
void GoOnFromShop(Game& g);
// The shop's ">RETRY ": the same mission again, no longer ranked.
void RetryFromShop(Game& g);
// Enter after a game over: a new run from the first mission.
void ContinueAfterGameOver(Game& g);

}  // namespace kv
