#pragma once
#include <string>

#include "base/game_state.h"
#include "base/hand_offs.h"
#include "base/random.h"
#include "base/shown_texts.h"
#include "platform/draw/bitmap.h"
#include "platform/host/form.h"
#include "platform/host/host.h"

namespace kv {

struct SoundSystem;

// Where the game finds its files.
struct GamePaths {
  std::string game_dir;  // holds cg/ and dat/
  std::string save_dir;  // empty: my.dat in game_dir/dat, the record file in game_dir
  std::string settings_dir = {};  // empty: beside the save
  // The folder that holds my.dat and the other files the game keeps for the player.
  std::string SaveFolder() const;
  std::string SaveFile() const;
  std::string LockFile() const;
  std::string SettingsFolder() const;
  std::string SettingsFile() const;  // the window as the player left it
  std::string RecordFile() const;
  std::string Picture(const std::string& name) const;  // game_dir/cg/name
  std::string Data(const std::string& name) const;     // game_dir/dat/name
};

// Picture slots of the main window that the game draws from.
constexpr int kFullPictureSlot = 6, kSkyPictureSlot = 7;
constexpr int kMedalSlot = 8, kMedal2Slot = 9;
constexpr int kPictureSlots = 20, kFrameKinds = 40, kFramesPerKind = 6;

// One game: the state record together with the services it uses. Game
// operations are free functions taking Game&. The window and the sound
// system belong to whoever runs the game.
struct Game : GameState {
  Game(Form& form, SoundSystem& sound, GamePaths paths);
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Form& form;
  GamePaths paths;
  Lcg rng;
  bool seeded = false;  // --seed given: FormCreate keeps it
  bool pad_connected = false;  // a gamepad is plugged in: the title shows its buttons
  Bitmap pictures[kPictureSlots];
  Bitmap man_frames[kFrameKinds][kFramesPerKind];
  SoundSystem& sound;
  HandOffs hand_offs;  // filled in by the floors above (MakeGame)
  // The language the player reads; the state keeps the originals.
  ShownTexts shown;
  // Why my.dat must not be written (it could be neither read nor kept aside);
  // empty when saving is allowed.
  std::string save_held_back;
  // What went wrong with the save when the window closed; empty when it was written.
  std::string close_save_error;

  Host& host() const { return form.host(); }
  Bitmap& cg() { return form.cg.picture; }
  Bitmap& bak() { return form.bak.picture; }
  Bitmap& FullPicture() { return pictures[kFullPictureSlot]; }
  Bitmap& SkyPicture() { return pictures[kSkyPictureSlot]; }

  // rand(n): uniform 0..n-1 from the one generator, in the order drawn.
  int Random(int n) { return rng.Next(n); }
  double Now() { return host().Now(); }
};

// A new mission number 0, not retried and not in a mission (start-up, a
// fresh record, a new run).
void ResetMissionFlags(Game& g);

}  // namespace kv
