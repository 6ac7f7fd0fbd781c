#pragma once
#include <string>

namespace kv {

struct Game;
class Canvas;

// What an effect slot holds: texts and popups, explosion and impact
// visuals, and shots in flight (the kinds from 255 up).
// Explosions and the whizz of a near miss share one sound channel.
constexpr int kShotSoundChannel = 4;

enum EffectKind : int {
  kBanner = 4,        // a centred message that ages at half speed
  kMusicTitle = 6,    // the title of the tune starting to play
  kLossPopup = 16,    // a number counting down, in red
  kGainPopup = 17,    // a number counting up, in blue
  kGaugePopup = 19,   // money and gauge gains
  kHurtFlash = 32,    // the screen flash of a hit on the player
  kSwirl = 140,       // sparkles around a healed actor
  kSmoke = 146,
  kFireball = 147,
  kDebris = 159,
  kBlood = 161,
  kDirectHitRing = 189,
  kBlastRing = 190,
  kBrightSparks = 252,
  kSparks = 254,
  kEnemyShot = 255,
  kShell = 256,
  kShellFlash = 257,
  kRocket = 258,
  kBullet = 259,
  kGrenade = 260,
};

// Places a text or explosion effect at view point (x, y). Refused (the
// cursor still advances) when the next slot holds a live banner.
void SpawnText(Game& g, int x, int y, int kind, const std::string& text);
// Hands the music the way to show a new tune's caption (bottom left, kMusicTitle).
void InstallMusicCaptions(Game& g);
// Places a shot from origin to target; overwrites whatever the slot holds.
void SpawnShot(Game& g, int origin_x, int origin_y, int target_x, int target_y, int kind);
void ClearEffects(Game& g);
// The per-tick pass: the message strip, then every live slot in index order.
void DrawEffects(Game& g);
// The six newest log lines as the player reads them, in the canvas's font.
// The log cut a long message at its byte count (the newer line goes on with
// a full-width space); such a message is translated whole and cut again
// between words, no wider than its first line was.
void ShownLogStrip(const Game& g, Canvas& c, const std::string* shown[6]);
// The jump of a popup by its age.
int BounceOffset(int active);

}  // namespace kv
