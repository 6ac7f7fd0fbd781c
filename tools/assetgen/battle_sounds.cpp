// The sounds of the battlefield: each firearm, the rocket and the cannon,
// explosions, near misses, hits, cries and falls.
#include <cmath>
#include <cstdint>
#include <vector>

#include "sound_effects.h"

namespace assetgen {

namespace {

// One shot of a firearm: the crack of a fast bullet, the muzzle blast, the
// thump felt in the chest, the working parts clacking and the report
// rolling back off the land.
struct Gun {
  double length;
  double crack;                                    // 0: a slow bullet, no crack
  double bright_hz, dark_hz, blast_decay;          // muzzle blast
  double body_hz, body_decay, body;                // low thump
  double tail_decay, tail, echo;                   // report and echo
  double action_at, action_hz, action;             // bolt or slide
  double drive;
  uint64_t seed;
};

// Cracks start this late so the file's fade-in leaves them whole.
constexpr double kCrackAt = 0.002;

Signal Crack(int rate) {
  // An N-wave: a jump up, a straight fall through zero, a jump back.
  Signal x = Silence(rate, 0.0012);
  for (size_t i = 0; i < x.s.size(); ++i) x.s[i] = 1.0 - 2.0 * double(i) / double(x.s.size() - 1);
  return x;
}

Signal Clack(int rate, double hz, double decay, Rng& rng) {
  Signal x = Struck(rate, decay * 8, {{hz, 1.0, decay}, {hz * 1.47, 0.7, decay * 0.8},
                                      {hz * 2.09, 0.5, decay * 0.6}, {hz * 2.81, 0.35, decay * 0.5}});
  Signal tick = Noise(rate, 0.006, rng);
  HighPass(tick, Fixed(hz * 0.7));
  Shape(tick, Hit(0.0003, 0.0015));
  Mix(x, tick, 0.0, 1.2);
  return x;
}

Signal Gunshot(int rate, const Gun& g) {
  Rng rng(g.seed);
  Signal shot = Silence(rate, g.length);
  const double boom_at = g.crack > 0 ? kCrackAt + 0.007 : 0.0;
  if (g.crack > 0) Mix(shot, Crack(rate), kCrackAt, g.crack);

  Signal blast = Noise(rate, g.length, rng);
  LowPass(blast, Glide(g.bright_hz, g.dark_hz, g.blast_decay * 4), 0.9);
  Shape(blast, Hit(0.0006, g.blast_decay));
  Mix(shot, blast, boom_at, 1.0);

  Signal thump = Tone(rate, g.length, Glide(g.body_hz * 2.5, g.body_hz, 0.025), Wave::kSine);
  Shape(thump, Hit(0.001, g.body_decay));
  Signal rumble = Noise(rate, g.length, rng);
  LowPass(rumble, Fixed(g.body_hz * 3), 1.2);
  Shape(rumble, Hit(0.002, g.body_decay * 1.5));
  Mix(shot, thump, boom_at, g.body);
  Mix(shot, rumble, boom_at, g.body * 1.5);

  Signal report = Noise(rate, g.length, rng);
  LowPass(report, Glide(1800, 500, g.tail_decay * 3));
  Shape(report, After(0.006, Hit(0.012, g.tail_decay)));
  Mix(shot, report, boom_at, g.tail);

  if (g.action > 0) Mix(shot, Clack(rate, g.action_hz, 0.005, rng), g.action_at, g.action);
  // Held up after the first crack, so a short shot still carries its body.
  Compress(shot, 0.35, 2.5);
  Saturate(shot, g.drive);
  if (g.echo > 0) Echo(shot, 0.095, g.echo, 2, 900);
  shot.s.resize(static_cast<size_t>(g.length * rate));
  return shot;
}

// AK-47: a full, mid-weighted bark with the bolt carrier's clack.
Sound Ak47(int rate) {
  return Mono(Gunshot(rate, {.length = 0.27, .crack = 0.0, .bright_hz = 4500, .dark_hz = 800,
                             .blast_decay = 0.016, .body_hz = 105, .body_decay = 0.045, .body = 0.7,
                             .tail_decay = 0.06, .tail = 0.85, .echo = 0.25, .action_at = 0.045,
                             .action_hz = 1700, .action = 0.22, .drive = 2.6, .seed = 47}));
}

// M700: the bullet's sharp crack ahead of a big, long boom.
Sound M700(int rate) {
  return Mono(Gunshot(rate, {.length = 0.31, .crack = 2.6, .bright_hz = 5000, .dark_hz = 1200,
                             .blast_decay = 0.028, .body_hz = 78, .body_decay = 0.08, .body = 0.5,
                             .tail_decay = 0.09, .tail = 0.9, .echo = 0.35, .action_at = 0.0,
                             .action_hz = 0, .action = 0.0, .drive = 3.2, .seed = 700}));
}

// P220: a small, dry pop with the slide snapping back.
Sound P220(int rate) {
  Signal shot = Gunshot(rate, {.length = 0.13, .crack = 0.0, .bright_hz = 3800, .dark_hz = 1600,
                               .blast_decay = 0.009, .body_hz = 190, .body_decay = 0.018, .body = 0.5,
                               .tail_decay = 0.02, .tail = 0.15, .echo = 0.0, .action_at = 0.028,
                               .action_hz = 2900, .action = 0.2, .drive = 1.6, .seed = 220});
  HighPass(shot, Fixed(250));
  return Mono(shot);
}

// PK: heavier and shorter than the AK-47, to fit between its quick shots.
Sound Pk(int rate) {
  return Mono(Gunshot(rate, {.length = 0.15, .crack = 0.5, .bright_hz = 3200, .dark_hz = 500,
                             .blast_decay = 0.02, .body_hz = 70, .body_decay = 0.045, .body = 0.9,
                             .tail_decay = 0.04, .tail = 0.75, .echo = 0.0, .action_at = 0.06,
                             .action_hz = 1200, .action = 0.2, .drive = 2.8, .seed = 4}));
}

// RPG-7: the pop of the launch charge, then the motor's roaring whoosh
// rising as it lights and fading as the rocket flies off.
Sound Rpg(int rate) {
  Rng rng(7);
  Signal x = Silence(rate, 1.35);
  Signal pop = Tone(rate, 0.2, Glide(260, 90, 0.04), Wave::kSine);
  Shape(pop, Hit(0.001, 0.03));
  Mix(x, pop, 0.0, 0.9);
  Signal snap = Noise(rate, 0.1, rng);
  LowPass(snap, Fixed(3000));
  Shape(snap, Hit(0.0005, 0.008));
  Mix(x, snap, 0.0, 0.8);

  Signal motor = Noise(rate, 1.25, rng);
  BandPass(motor, Line({{0.0, 700}, {0.12, 2600}, {0.35, 1900}, {1.25, 650}}), 1.6);
  Shape(motor, Line({{0.0, 0.0}, {0.06, 1.0}, {0.25, 0.9}, {0.8, 0.35}, {1.25, 0.0}}));
  Mix(x, motor, 0.05, 1.4);
  Signal roar = Noise(rate, 1.25, rng);
  LowPass(roar, Fixed(280), 1.5);
  Shape(roar, Line({{0.0, 0.0}, {0.05, 1.0}, {0.5, 0.4}, {1.2, 0.0}}));
  Mix(x, roar, 0.05, 1.8);
  Saturate(x, 1.5);
  return Mono(x);
}

// The armoured vehicle's cannon: a hard crack, a heavy low boom and the
// breech ringing as it opens.
Sound Cannon(int rate) {
  Rng rng(73);
  Signal x = Silence(rate, 1.1);
  Mix(x, Crack(rate), kCrackAt, 0.45);
  Signal blast = Noise(rate, 0.4, rng);
  LowPass(blast, Glide(4000, 400, 0.15), 0.9);
  Shape(blast, Hit(0.0008, 0.035));
  Mix(x, blast, 0.004, 1.4);
  Signal boom = Tone(rate, 0.8, Glide(150, 48, 0.06), Wave::kSine);
  Shape(boom, Hit(0.002, 0.16));
  Mix(x, boom, 0.004, 0.7);
  Signal rumble = Noise(rate, 1.0, rng);
  LowPass(rumble, Glide(500, 150, 0.5), 1.1);
  Shape(rumble, Hit(0.01, 0.22));
  Mix(x, rumble, 0.004, 1.0);
  Signal breech = Struck(rate, 0.4, {{430, 1.0, 0.07}, {1140, 0.6, 0.05}, {1870, 0.4, 0.035},
                                     {2630, 0.25, 0.025}});
  Mix(x, breech, 0.33, 0.22);
  // Held up after the crack, so the shot carries on small speakers.
  Compress(x, 0.25, 4.0);
  Saturate(x, 2.5);
  Echo(x, 0.21, 0.3, 2, 700);
  return Mono(x);
}

// Random short crackles of falling debris, thinning out towards `until`.
void Debris(Signal& x, double from, double until, int count, double gain, Rng& rng) {
  for (int i = 0; i < count; ++i) {
    const double u = rng.Uniform(0.0, 1.0);
    const double at = from + (until - from) * u * u;
    Signal bit = Noise(x.rate, 0.03, rng);
    BandPass(bit, Fixed(rng.Uniform(600, 2600)), 2.0);
    Shape(bit, Hit(0.0005, rng.Uniform(0.003, 0.008)));
    Mix(x, bit, at, gain * (1.0 - 0.8 * u) * rng.Uniform(0.4, 1.0));
  }
}

// An explosion: deep and long, a blast, a rumbling roll and debris.
Sound Explosion(int rate) {
  Rng rng(1945);
  Signal x = Silence(rate, 2.4);
  Signal blast = Noise(rate, 0.6, rng);
  LowPass(blast, Glide(3500, 250, 0.25), 0.8);
  Shape(blast, Hit(0.002, 0.07));
  Mix(x, blast, 0.0, 1.0);
  Signal sub = Tone(rate, 1.2, Glide(90, 32, 0.3), Wave::kSine);
  Shape(sub, Hit(0.004, 0.3));
  Mix(x, sub, 0.0, 0.6);
  Signal roll = Noise(rate, 2.4, rng);
  LowPass(roll, Glide(1100, 120, 1.5), 1.3);
  Shape(roll, Line({{0.0, 0.0}, {0.03, 1.0}, {0.4, 0.75}, {1.2, 0.3}, {2.4, 0.0}}));
  Mix(x, roll, 0.0, 3.2);
  // The crack of the blast, in the band small speakers play, so the
  // explosion stays the loudest thing on a laptop too.
  Signal crack = Noise(rate, 0.35, rng);
  BandPass(crack, Glide(2400, 700, 0.25), 0.9);
  Shape(crack, Hit(0.001, 0.09));
  Mix(x, crack, 0.0, 2.2);
  Debris(x, 0.15, 1.6, 40, 0.35, rng);
  Compress(x, 0.25, 4.0);
  Saturate(x, 2.2);
  return Mono(x);
}

// A truck or armoured vehicle blowing up: the blast, the hull's big metal
// clang and plates and parts clattering down.
Sound Wreck(int rate) {
  Rng rng(1917);
  Signal x = Silence(rate, 1.9);
  Signal blast = Noise(rate, 0.5, rng);
  LowPass(blast, Glide(6000, 300, 0.2), 0.8);
  Shape(blast, Hit(0.001, 0.06));
  Mix(x, blast, 0.0, 1.0);
  Signal roll = Noise(rate, 1.6, rng);
  LowPass(roll, Glide(700, 140, 1.0), 1.2);
  Shape(roll, Line({{0.0, 0.0}, {0.02, 1.0}, {0.5, 0.5}, {1.6, 0.0}}));
  Mix(x, roll, 0.0, 2.2);
  Signal hull = Struck(rate, 1.2, {{163, 1.0, 0.35}, {377, 0.8, 0.3}, {612, 0.6, 0.22},
                                   {947, 0.5, 0.18}, {1433, 0.35, 0.12}, {2210, 0.2, 0.08}});
  Mix(x, hull, 0.04, 0.35);
  for (int i = 0; i < 6; ++i) {
    const double hz = rng.Uniform(700, 2400);
    Signal part = Struck(rate, 0.3, {{hz, 1.0, 0.05}, {hz * 1.59, 0.6, 0.035}, {hz * 2.37, 0.4, 0.02}});
    Signal scrape = Noise(rate, 0.04, rng);
    BandPass(scrape, Fixed(hz * 1.2), 1.5);
    Shape(scrape, Hit(0.0005, 0.006));
    Mix(part, scrape, 0.0, 1.5);
    Mix(x, part, 0.35 + 0.2 * i + rng.Uniform(0.0, 0.1), 0.2 * (1.0 - 0.12 * i));
  }
  Debris(x, 0.1, 1.4, 30, 0.3, rng);
  LowPass(x, Fixed(7000));
  Saturate(x, 1.8);
  return Mono(x);
}

// The reload: magazine out, magazine in, bolt back and forward.
Sound Reload(int rate) {
  Rng rng(30);
  Signal x = Silence(rate, 0.9);
  Mix(x, Clack(rate, 2500, 0.006, rng), 0.0, 0.8);
  Signal slide = Noise(rate, 0.12, rng);
  BandPass(slide, Fixed(1700), 1.5);
  Shape(slide, Line({{0.0, 0.0}, {0.03, 0.5}, {0.1, 0.0}}));
  Mix(x, slide, 0.07, 1.2);
  Mix(x, Clack(rate, 900, 0.02, rng), 0.36, 1.0);
  Signal seat = Tone(rate, 0.08, Fixed(150), Wave::kSine);
  Shape(seat, Hit(0.001, 0.015));
  Mix(x, seat, 0.36, 0.6);
  Mix(x, Clack(rate, 1900, 0.012, rng), 0.6, 0.7);
  Mix(x, Clack(rate, 1250, 0.025, rng), 0.72, 1.0);
  return Mono(x);
}

// A bullet whizzing past: a hiss whose pitch falls as it goes by.
Signal Whizz(int rate, double length, double high_hz, double low_hz, double q, uint64_t seed) {
  Rng rng(seed);
  const Curve pitch = Line({{0.0, high_hz}, {length * 0.4, high_hz * 0.9}, {length * 0.6, low_hz},
                            {length, low_hz * 0.9}});
  Signal hiss = Noise(rate, length, rng);
  BandPass(hiss, pitch, q);
  Signal whistle = Tone(rate, length, pitch, Wave::kSine);
  Mix(hiss, whistle, 0.0, 0.12);
  Shape(hiss, Line({{0.0, 0.0}, {length * 0.45, 1.0}, {length * 0.55, 0.8}, {length, 0.0}}));
  return hiss;
}

// A near miss, high and quick.
Sound Miss1(int rate) { return Mono(Whizz(rate, 0.28, 3400, 1400, 7.0, 61)); }

// A near miss from a tumbling bullet: a lower flutter sweeping from left
// to right.
Sound Miss2(int rate) {
  Signal x = Whizz(rate, 0.42, 1900, 650, 4.0, 62);
  Shape(x, [](double t) { return 0.6 + 0.4 * std::sin(2 * 3.14159265 * 55 * t); });
  Signal left = x, right = x;
  Shape(left, Line({{0.0, 1.0}, {0.42, 0.25}}));
  Shape(right, Line({{0.0, 0.25}, {0.42, 1.0}}));
  return Stereo(left, right);
}

// A near miss that cracks overhead and whines off a stone.
Sound Miss3(int rate) {
  Rng rng(63);
  Signal x = Silence(rate, 0.65);
  Mix(x, Crack(rate), kCrackAt, 0.8);
  Signal grit = Noise(rate, 0.08, rng);
  HighPass(grit, Fixed(1500));
  Shape(grit, Hit(0.001, 0.012));
  Mix(x, grit, 0.01, 0.6);
  Signal whine = Tone(rate, 0.6, [](double t) {
    return (2700 - 1100 * std::min(1.0, t / 0.55)) * (1 + 0.02 * std::sin(2 * 3.14159265 * 23 * t));
  }, Wave::kTriangle);
  Shape(whine, Line({{0.0, 0.0}, {0.02, 0.8}, {0.1, 0.55}, {0.3, 0.2}, {0.6, 0.0}}));
  Mix(x, whine, 0.02, 0.5);
  return Mono(x);
}

// The player is hit: a blow to the body and a pained grunt.
Sound PlayerHurt(int rate) {
  Rng rng(2);
  Signal x = Silence(rate, 0.38);
  Signal blow = Noise(rate, 0.15, rng);
  LowPass(blow, Fixed(350), 1.2);
  Shape(blow, Hit(0.001, 0.03));
  Mix(x, blow, 0.0, 1.2);
  Signal grunt = Voice(rate, 0.3, {Glide(150, 95, 0.3), {640, 1190, 2390}, {500, 1000, 2400}, 0.3, 0.25}, rng);
  Shape(grunt, Line({{0.0, 0.0}, {0.025, 1.0}, {0.15, 0.8}, {0.3, 0.0}}));
  Mix(x, grunt, 0.03, 0.8);
  Saturate(x, 1.5);
  return Mono(x);
}

// An enemy is hit: the wet smack of a bullet striking home.
Sound EnemyHurt(int rate) {
  Rng rng(3);
  Signal x = Silence(rate, 0.16);
  Signal smack = Noise(rate, 0.12, rng);
  BandPass(smack, Glide(1500, 450, 0.04), 1.2);
  Shape(smack, Hit(0.0005, 0.022));
  Mix(x, smack, 0.0, 1.6);
  Signal thud = Tone(rate, 0.15, Glide(200, 90, 0.05), Wave::kSine);
  Shape(thud, Hit(0.001, 0.03));
  Mix(x, thud, 0.0, 0.6);
  Saturate(x, 2.0);
  return Mono(x);
}

// A soldier falling close by: a short cry.
Sound NearCry(int rate) {
  Rng rng(5);
  Signal x = Voice(rate, 0.5, {Line({{0.0, 210}, {0.06, 320}, {0.3, 270}, {0.5, 150}}),
                               {780, 1250, 2600}, {560, 900, 2450}, 0.35, 0.3}, rng);
  Shape(x, Line({{0.0, 0.0}, {0.03, 1.0}, {0.3, 0.8}, {0.5, 0.0}}));
  Saturate(x, 1.4);
  return Mono(x);
}

// A soldier falling far off: a dull thud and his kit rattling.
Sound FarFall(int rate) {
  Rng rng(6);
  Signal x = Silence(rate, 0.32);
  for (double at : {0.0, 0.09}) {
    Signal thud = Noise(rate, 0.15, rng);
    LowPass(thud, Fixed(260), 1.3);
    Shape(thud, Hit(0.003, 0.035));
    Mix(x, thud, at, at == 0.0 ? 1.4 : 0.9);
    Signal body = Tone(rate, 0.12, Glide(120, 70, 0.05), Wave::kSine);
    Shape(body, Hit(0.003, 0.03));
    Mix(x, body, at, at == 0.0 ? 0.7 : 0.4);
  }
  Signal rattle = Noise(rate, 0.06, rng);
  BandPass(rattle, Fixed(1400), 2.0);
  Shape(rattle, Line({{0.0, 0.0}, {0.005, 1.0}, {0.02, 0.3}, {0.035, 0.6}, {0.06, 0.0}}));
  Mix(x, rattle, 0.1, 0.15);
  return Mono(x);
}

// Loudest first: the explosion, then the rocket and the vehicles, the
// guns, the hits and cries. Budgets: the AK-47 fires every 2 ticks (168 ms),
// the PK every tick with its sound every other one and the player's hurt
// on the same channel, a hit on an enemy every tick under the PK, an
// explosion's rocket or shell follows the launch within half a second, a
// wreck's blast the explosion that made it, the clear jingle the wreck, and
// a thrown grenade's explosion shares its tick with the weapon menu's key.
constexpr Effect kBattle[] = {
    {"bom.wav", 4, 0.5, 4.0, Explosion},
    {"track.wav", 3, 0.8, 5.5, Wreck},
    {"rpg.wav", 3, 0.45, 4.5, Rpg},
    {"sensya.wav", 3, 0.6, 3.5, Cannon},
    {"m700.wav", 2, 0.3, 6.5, M700},
    {"gun.wav", 2, 0.16, 3.5, Ak47},
    {"gun2.wav", 1, 0.1, 3.5, Pk},
    {"p220.wav", 2, 0.16, 3.5, P220},
    {"reload.wav", 2, 0.9, 9.0, Reload},
    {"miss.wav", 4, 0.25, 10.5, Miss1},
    {"miss2.wav", 4, 0.3, 10.5, Miss2},
    {"miss3.wav", 4, 0.3, 10.5, Miss3},
    {"damage2.wav", 1, 0.14, 13.0, PlayerHurt},
    {"damage.wav", 3, 0.075, 7.5, EnemyHurt},
    {"die.wav", 3, 0.3, 13.0, NearCry},
    {"down.wav", 0, 0.3, 7.0, FarFall},
};

}  // namespace

std::span<const Effect> BattleSounds() { return kBattle; }

}  // namespace assetgen
