#pragma once

#include <functional>

#include "platform/host/form.h"
#include "platform/host/input_script.h"

namespace kv {

struct Game;

// A built-in player for one difficulty. It reads the game state to decide,
// but acts only through input events, exactly as a person would: pointer
// moves, button presses and releases, keys. Once the game-clear screen shows
// it stops acting.
class Autoplay {
 public:
  // `deliver` hands an event to the window as the host hands real input.
  using Deliver = std::function<void(const InputEvent&)>;
  Autoplay(Game& g, int difficulty, Deliver deliver);
  // Acts before tick `tick` runs.
  void BeforeTick(int tick);

 private:
  void OnTitle();
  void OnDifficultyScreen();
  void InMission();
  void BetweenMissions();
  void InShop();

  bool UseFirstAid();
  bool ChangeWeapon(int target);
  void Scroll(int target_view_x);
  void AimAndFire(int target);
  int ChooseTarget() const;
  int WantedWeapon(int target) const;
  bool PressMenuToward(const char* entry_utf8, const char* submenu_utf8);

  void PressButton(const Label& button);
  void Key(int key);
  void Move(int x, int y);
  void Press(MouseButton button, int x, int y);
  void Release(MouseButton button);
  void ReleaseAll();
  void Send(InputEvent::Type type, int x = 0, int y = 0, MouseButton button = MouseButton::Left, int key = 0);

  Game& g_;
  Deliver deliver_;
  int difficulty_;
  int wait_ = 0;  // ticks to let pass before the next step
  int reading_ticks_ = 0;
  bool left_held_ = false, right_held_ = false;
  int pointer_x_ = 300, pointer_y_ = 200;
  bool done_ = false;
};

}  // namespace kv
