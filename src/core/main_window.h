#pragma once
#include <memory>
#include <string>

#include "base/game.h"

namespace kv {

// Wires the window's controls and timer to the game's handlers.
// A new game on the window and sound system given, with the hand-offs of the
// floors above the effect pass and the music filled in. Every game is made here.
std::unique_ptr<Game> MakeGame(Form& form, SoundSystem& sound, GamePaths paths);
void BindHandlers(Game& g);
// Start-up; false with *error naming the file when a required picture is missing.
bool FormCreate(Game& g, std::string* error);
void FormClose(Game& g);
// A run that shows and saves no picture leaves out the pixel work on every
// picture the game draws on; it plays exactly the same.
void SkipDrawing(Game& g);
void FormDestroy(Game& g);
// Loads an optional picture (a JPEG screen) into the hidden loader image; a
// missing one is skipped quietly, a bad one with a note saying why.
bool LoadOptionalPicture(Game& g, const std::string& name);
void LoadFullPicture(Game& g, const std::string& name);
// The window's title says when the game is paused.
void ShowPauseInCaption(Game& g);
// The title picture: its controls legend shows the pad's buttons while a
// pad is plugged in.
const char* TitlePictureName(const Game& g);
// A pad plugged in or pulled out: the title shown now changes its legend.
void PlugPad(Game& g, bool connected);

}  // namespace kv
