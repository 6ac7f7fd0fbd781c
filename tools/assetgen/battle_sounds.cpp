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
  double bark_hz, bark;                            // the ring of the blast in the midrange
  double body_hz, body_decay, body;                // low thump
  double tail_decay, tail, echo;                   // report and echo
  double action_at, action_hz, action;             // bolt or slide
  double limit;                                    // how far the crack is held down against the body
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
  // Each gun's own voice: the blast ringing in the band laptops play.
  Signal bark = Noise(rate, g.length, rng);
  BandPass(bark, Glide(g.bark_hz * 1.3, g.bark_hz, g.blast_decay * 3), 2.5);
  Shape(bark, Hit(0.001, g.blast_decay * 1.6));
  Mix(shot, bark, boom_at, g.bark);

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
  // The crack held down and the body driven, so the whole shot is loud
  // where a small speaker plays it, not only its first millisecond.
  Limit(shot, g.limit, 0.03);
  Saturate(shot, g.drive);
  if (g.echo > 0) Echo(shot, 0.095, g.echo, 2, 900);
  shot.s.resize(static_cast<size_t>(g.length * rate));
  return shot;
}

// AK-47: a full, mid-weighted bark with the bolt carrier's clack.
Sound Ak47(int rate) {
  return Mono(Gunshot(rate, {.length = 0.27, .crack = 0.6, .bright_hz = 4500, .dark_hz = 900,
                             .blast_decay = 0.026, .bark_hz = 900, .bark = 1.6, .body_hz = 115,
                             .body_decay = 0.05, .body = 0.5, .tail_decay = 0.07, .tail = 1.5,
                             .echo = 0.25, .action_at = 0.045, .action_hz = 1700, .action = 0.3,
                             .limit = 0.14, .drive = 3.2, .seed = 47}));
}

// M700: the bullet's sharp crack ahead of a big, deep boom, rolling off as
// the next shot of a held trigger comes (every 168 ms, as the AK-47's).
Sound M700(int rate) {
  return Mono(Gunshot(rate, {.length = 0.16, .crack = 2.6, .bright_hz = 6000, .dark_hz = 1200,
                             .blast_decay = 0.024, .bark_hz = 600, .bark = 0.8, .body_hz = 78,
                             .body_decay = 0.04, .body = 0.6, .tail_decay = 0.027, .tail = 1.1,
                             .echo = 0.0, .action_at = 0.0, .action_hz = 0, .action = 0.0,
                             .limit = 0.45, .drive = 2.4, .seed = 700}));
}

// P220: a small, dry, high pop with the slide snapping back.
Sound P220(int rate) {
  Signal shot = Gunshot(rate, {.length = 0.13, .crack = 0.0, .bright_hz = 5000, .dark_hz = 2200,
                               .blast_decay = 0.008, .bark_hz = 2200, .bark = 1.4, .body_hz = 190,
                               .body_decay = 0.016, .body = 0.4, .tail_decay = 0.02, .tail = 0.2,
                               .echo = 0.0, .action_at = 0.026, .action_hz = 3100, .action = 0.45,
                               .limit = 0.35, .drive = 2.0, .seed = 220});
  HighPass(shot, Fixed(300));
  return Mono(shot);
}

// PK: heavier, darker and shorter than the AK-47, to fit between its quick
// shots: a deep thud more than a bark.
Sound Pk(int rate) {
  return Mono(Gunshot(rate, {.length = 0.15, .crack = 0.5, .bright_hz = 3000, .dark_hz = 500,
                             .blast_decay = 0.02, .bark_hz = 550, .bark = 2.0, .body_hz = 75,
                             .body_decay = 0.035, .body = 0.9, .tail_decay = 0.03, .tail = 0.7,
                             .echo = 0.0, .action_at = 0.05, .action_hz = 1100, .action = 0.25,
                             .limit = 0.2, .drive = 3.0, .seed = 4}));
}

// RPG-7: the pop of the launch charge, then the motor's roaring whoosh
// lighting and fading as the rocket flies off.
Sound Rpg(int rate) {
  Rng rng(7);
  Signal x = Silence(rate, 0.2);
  Signal pop = Tone(rate, 0.1, Glide(260, 110, 0.03), Wave::kSine);
  Shape(pop, Hit(0.001, 0.025));
  Mix(x, pop, 0.0, 0.9);
  Signal snap = Noise(rate, 0.05, rng);
  LowPass(snap, Fixed(3000));
  Shape(snap, Hit(0.0005, 0.008));
  Mix(x, snap, 0.0, 0.8);

  Signal motor = Noise(rate, 0.2, rng);
  BandPass(motor, Line({{0.0, 800}, {0.05, 2800}, {0.2, 1500}}), 1.4);
  Shape(motor, Line({{0.0, 0.0}, {0.025, 1.0}, {0.1, 0.8}, {0.2, 0.0}}));
  Mix(x, motor, 0.01, 1.6);
  Signal roar = Noise(rate, 0.2, rng);
  LowPass(roar, Fixed(400), 1.5);
  Shape(roar, Line({{0.0, 0.0}, {0.02, 1.0}, {0.1, 0.5}, {0.19, 0.0}}));
  Mix(x, roar, 0.01, 1.8);
  Limit(x, 0.35, 0.04);
  Saturate(x, 2.0);
  return Mono(x);
}

// The armoured vehicle's cannon: a hard crack, a heavy low boom and the
// breech ringing as it opens.
Sound Cannon(int rate) {
  Rng rng(73);
  Signal x = Silence(rate, 0.4);
  Mix(x, Crack(rate), kCrackAt, 0.45);
  Signal blast = Noise(rate, 0.3, rng);
  LowPass(blast, Glide(4000, 400, 0.12), 0.9);
  Shape(blast, Hit(0.0008, 0.035));
  Mix(x, blast, 0.004, 1.4);
  Signal boom = Tone(rate, 0.4, Glide(170, 60, 0.05), Wave::kSine);
  Shape(boom, Hit(0.002, 0.08));
  Mix(x, boom, 0.004, 0.7);
  Signal rumble = Noise(rate, 0.4, rng);
  LowPass(rumble, Glide(700, 180, 0.3), 1.1);
  Shape(rumble, Hit(0.01, 0.09));
  Mix(x, rumble, 0.004, 1.2);
  Signal breech = Struck(rate, 0.15, {{430, 1.0, 0.04}, {1140, 0.6, 0.03}, {1870, 0.4, 0.02},
                                      {2630, 0.25, 0.015}});
  Mix(x, breech, 0.22, 0.25);
  Limit(x, 0.3, 0.05);
  Saturate(x, 2.5);
  Echo(x, 0.11, 0.3, 1, 700);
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

// An explosion: one short, deep, crunching blow. It shares its channel with
// the weapon menu's key, often in the same tick, so it is over before the
// key would be late; the fire and smoke on the screen carry the rest. Its
// weight sits in the low middle a small speaker plays, under a dark crackle,
// with no hiss above it.
Sound Explosion(int rate) {
  Rng rng(1945);
  constexpr double kLength = 0.05;
  Signal x = Silence(rate, kLength);
  Signal thump = Tone(rate, kLength, Glide(220, 90, 0.03), Wave::kSine);
  Shape(thump, Hit(0.0015, 0.03));
  Mix(x, thump, 0.0, 0.3);
  Signal blast = Noise(rate, kLength, rng);
  LowPass(blast, Glide(4500, 1000, 0.035), 0.8);
  Shape(blast, Hit(0.0008, 0.05));
  Mix(x, blast, 0.0, 1.2);
  Signal crunch = Noise(rate, kLength, rng);
  BandPass(crunch, Glide(1600, 600, 0.035), 0.8);
  Shape(crunch, Hit(0.001, 0.05));
  Mix(x, crunch, 0.0, 3.0);
  Limit(x, 0.08, 0.02);
  Saturate(x, 9.0);
  LowPass(x, Fixed(6000), 0.7);
  // Driven flat, then let die away in the last third, as the blast's own
  // decay would.
  Shape(x, [](double t) { return t < 0.03 ? 1.0 : std::exp(-(t - 0.03) / 0.0022); });
  return Mono(x);
}

// A truck or armoured vehicle blowing up: a beat after the hit that did
// it (the explosion often sounds in the same tick), the hull goes up with
// a big metal clang and a plate or two clatters down.
Sound Wreck(int rate) {
  Rng rng(1917);
  constexpr double kBeat = 0.05;
  Signal x = Silence(rate, 0.3);
  Signal creak = Struck(rate, kBeat, {{163, 1.0, 0.05}, {377, 0.6, 0.04}});
  Shape(creak, Line({{0.0, 0.0}, {kBeat, 1.0}}));
  Mix(x, creak, 0.0, 0.15);
  Signal blast = Noise(rate, 0.25, rng);
  LowPass(blast, Glide(6000, 300, 0.15), 0.8);
  Shape(blast, Hit(0.001, 0.035));
  Mix(x, blast, kBeat, 1.0);
  Signal roll = Noise(rate, 0.25, rng);
  LowPass(roll, Glide(900, 200, 0.2), 1.2);
  Shape(roll, Line({{0.0, 0.0}, {0.015, 1.0}, {0.07, 0.4}, {0.15, 0.12}, {0.25, 0.0}}));
  Mix(x, roll, kBeat, 2.0);
  Signal hull = Struck(rate, 0.25, {{163, 1.0, 0.1}, {377, 0.8, 0.08}, {612, 0.6, 0.07},
                                    {947, 0.5, 0.05}, {1433, 0.35, 0.04}, {2210, 0.2, 0.03}});
  Mix(x, hull, kBeat + 0.015, 0.35);
  for (int i = 0; i < 3; ++i) {
    const double hz = rng.Uniform(900, 2400);
    Signal part = Struck(rate, 0.08, {{hz, 1.0, 0.02}, {hz * 1.59, 0.6, 0.015}, {hz * 2.37, 0.4, 0.01}});
    Signal scrape = Noise(rate, 0.03, rng);
    BandPass(scrape, Fixed(hz * 1.2), 1.5);
    Shape(scrape, Hit(0.0005, 0.005));
    Mix(part, scrape, 0.0, 1.5);
    Mix(x, part, kBeat + 0.09 + 0.05 * i + rng.Uniform(0.0, 0.02), 0.25 * (1.0 - 0.2 * i));
  }
  Debris(x, kBeat + 0.04, 0.26, 10, 0.3, rng);
  LowPass(x, Fixed(7000));
  Limit(x, 0.5, 0.03);
  Saturate(x, 1.2);
  return Mono(x);
}

// The reload: magazine out, magazine in, bolt back and forward.
Sound Reload(int rate) {
  Rng rng(30);
  Signal x = Silence(rate, 0.6);
  Mix(x, Clack(rate, 2500, 0.006, rng), 0.0, 0.8);
  Signal slide = Noise(rate, 0.1, rng);
  BandPass(slide, Fixed(1700), 1.5);
  Shape(slide, Line({{0.0, 0.0}, {0.025, 0.5}, {0.08, 0.0}}));
  Mix(x, slide, 0.05, 1.2);
  Mix(x, Clack(rate, 900, 0.02, rng), 0.24, 1.0);
  Signal seat = Tone(rate, 0.08, Fixed(150), Wave::kSine);
  Shape(seat, Hit(0.001, 0.015));
  Mix(x, seat, 0.24, 0.6);
  Mix(x, Clack(rate, 1900, 0.012, rng), 0.41, 0.7);
  Mix(x, Clack(rate, 1250, 0.02, rng), 0.5, 1.0);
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
  Shape(hiss, Line({{0.0, 0.0}, {length * 0.45, 1.0}, {length * 0.55, 0.8}, {length * 0.8, 0.08},
                    {length, 0.0}}));
  return hiss;
}

// A near miss, high and quick: enemy shots land several a tick on the
// channel the explosions use, so each miss is over in a blink.
Sound Miss1(int rate) { return Mono(Whizz(rate, 0.12, 3600, 1500, 6.0, 61)); }

// A near miss from a tumbling bullet: a lower flutter sweeping from left
// to right.
Sound Miss2(int rate) {
  Signal x = Whizz(rate, 0.13, 2000, 700, 4.0, 62);
  Shape(x, [](double t) { return 0.6 + 0.4 * std::sin(2 * 3.14159265 * 70 * t); });
  Signal left = x, right = x;
  Shape(left, Line({{0.0, 1.0}, {0.13, 0.25}}));
  Shape(right, Line({{0.0, 0.25}, {0.13, 1.0}}));
  return Stereo(left, right);
}

// A near miss that cracks overhead and whines off a stone.
Sound Miss3(int rate) {
  Rng rng(63);
  Signal x = Silence(rate, 0.13);
  Mix(x, Crack(rate), kCrackAt, 0.8);
  Signal grit = Noise(rate, 0.05, rng);
  HighPass(grit, Fixed(1500));
  Shape(grit, Hit(0.001, 0.01));
  Mix(x, grit, 0.008, 0.6);
  Signal whine = Tone(rate, 0.12, [](double t) {
    return (2900 - 1300 * std::min(1.0, t / 0.12)) * (1 + 0.02 * std::sin(2 * 3.14159265 * 40 * t));
  }, Wave::kTriangle);
  Shape(whine, Line({{0.0, 0.0}, {0.01, 0.8}, {0.04, 0.6}, {0.12, 0.0}}));
  Mix(x, whine, 0.01, 0.6);
  return Mono(x);
}

// The player is hit: one hard blow to the body with the breath knocked
// out. Enemy shots land on the player several a tick and a first-aid kit
// follows at once, so it is over as quickly as a blow.
Sound PlayerHurt(int rate) {
  Rng rng(2);
  Signal x = Silence(rate, 0.045);
  Signal blow = Noise(rate, 0.045, rng);
  LowPass(blow, Fixed(500), 1.2);
  Shape(blow, Hit(0.001, 0.012));
  Mix(x, blow, 0.0, 1.4);
  Signal thud = Tone(rate, 0.045, Glide(190, 120, 0.03), Wave::kSine);
  Shape(thud, Hit(0.001, 0.014));
  Mix(x, thud, 0.0, 0.8);
  Signal gasp = Voice(rate, 0.045, {Glide(170, 130, 0.04), {640, 1190, 2390}, {500, 1000, 2400}, 0.5, 0.3}, rng);
  Shape(gasp, Line({{0.0, 0.0}, {0.006, 1.0}, {0.02, 0.7}, {0.045, 0.0}}));
  Mix(x, gasp, 0.004, 0.9);
  Limit(x, 0.4, 0.02);
  Saturate(x, 2.0);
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

// A soldier falling close by: a short cry, cut off.
Sound NearCry(int rate) {
  Rng rng(5);
  Signal x = Voice(rate, 0.2, {Line({{0.0, 220}, {0.04, 330}, {0.12, 280}, {0.2, 170}}),
                               {780, 1250, 2600}, {560, 900, 2450}, 0.35, 0.3}, rng);
  Shape(x, Line({{0.0, 0.0}, {0.02, 1.0}, {0.12, 0.8}, {0.2, 0.0}}));
  Saturate(x, 1.6);
  return Mono(x);
}

// A soldier falling far off: a dull thud and his kit rattling.
Sound FarFall(int rate) {
  Rng rng(6);
  Signal x = Silence(rate, 0.2);
  for (double at : {0.0, 0.07}) {
    Signal thud = Noise(rate, 0.12, rng);
    BandPass(thud, Fixed(420), 1.0);
    Shape(thud, Hit(0.003, 0.025));
    Mix(x, thud, at, at == 0.0 ? 1.4 : 0.9);
    Signal body = Tone(rate, 0.1, Glide(130, 80, 0.04), Wave::kSine);
    Shape(body, Hit(0.003, 0.025));
    Mix(x, body, at, at == 0.0 ? 0.3 : 0.2);
  }
  Signal rattle = Noise(rate, 0.05, rng);
  BandPass(rattle, Fixed(1400), 2.0);
  Shape(rattle, Line({{0.0, 0.0}, {0.005, 1.0}, {0.02, 0.3}, {0.03, 0.6}, {0.05, 0.0}}));
  Mix(x, rattle, 0.08, 0.4);
  return Mono(x);
}

// Loudest first: the explosion, then the rocket and the vehicles, the
// guns, the hits and cries. Budgets: the weapon menu's key shares a tick
// with an explosion; the RPG-7's two rounds go off two ticks apart; the
// AK-47 and the M700 fire every 2 ticks (168 ms) while held, the PK every tick with its sound
// every other one; several enemy shots land in one tick, on the player
// (with a first-aid kit in the same tick) or past him; one blast wrecks two
// vehicles and drops the soldiers round them in the tick the mission is
// cleared; the player dies while reloading.
constexpr Effect kBattle[] = {
    {"bom.wav", 4, 0.05, 5.5, Explosion},
    {"track.wav", 3, 0.3, 5.5, Wreck},
    {"rpg.wav", 3, 0.2, 6.0, Rpg},
    {"sensya.wav", 3, 0.4, 4.5, Cannon},
    {"m700.wav", 2, 0.16, 5.5, M700},
    {"gun.wav", 2, 0.16, 5.0, Ak47},
    {"gun2.wav", 1, 0.085, 5.0, Pk},
    {"p220.wav", 2, 0.16, 5.0, P220},
    {"reload.wav", 2, 0.6, 10.0, Reload},
    {"miss.wav", 4, 0.12, 8.5, Miss1},
    {"miss2.wav", 4, 0.13, 8.5, Miss2},
    {"miss3.wav", 4, 0.13, 8.5, Miss3},
    {"damage2.wav", 1, 0.045, 10.0, PlayerHurt},
    {"damage.wav", 3, 0.075, 5.5, EnemyHurt},
    {"die.wav", 3, 0.2, 10.0, NearCry},
    {"down.wav", 0, 0.2, 8.0, FarFall},
};

}  // namespace

std::span<const Effect> BattleSounds() { return kBattle; }

}  // namespace assetgen
