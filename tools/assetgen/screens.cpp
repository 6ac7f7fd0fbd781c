/*
 * Paints every full-screen picture with cairo and writes each one as a BMP or JPEG. Each picture
 * is built back to front: a sky gradient, scenery from scenery.h, silhouettes, and then lettering.
 * Each picture seeds its own Rng with a fixed constant, so the output is the same on every run.
 * Grain is drawn from a separate Rng, so it does not shift when scenery calls are added or
 * removed. The four mission result screens share ResultPicture, which is driven by the kMissions
 * table. WriteScreens is the only entry point: it builds every file name under cg_dir.
 */
#include "screens.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "controls_legend.h"
#include "image_files.h"
#include "scenery.h"

namespace assetgen {

namespace {

// The size of every screen except the sky strip, which is 720x200.
constexpr int kWidth = 600, kHeight = 400;
// Used for every JPEG written here.
constexpr int kJpegQuality = 90;

// Also used as the outline colour for lettering.
constexpr Rgb kInk = Rgb8(14, 10, 12);  // the darkest silhouettes
constexpr Rgb kSteelLight = Rgb8(236, 230, 214);
constexpr Rgb kSteelDark = Rgb8(138, 128, 108);

// Big lettering with a steel gradient, a dark outline and a drop shadow.
void SteelText(cairo_t* cr, const char* text, double x, double baseline, double size, Align align) {
  // The text is drawn three times. First comes a black shadow at 55%, offset down and right by 4%
  // of size. Then an outline is stroked 7% of size wide, and the same path is filled with a
  // vertical steel gradient from 0.75 size above the baseline down to the baseline. Because the
  // fill comes after the stroke, it covers the inner half of the outline, so only the outer half
  // shows. With size 120 and baseline 150, the shadow sits 4.8 px off, the outline is 8.4 px wide,
  // and the gradient runs from y 60 to 150.
  const double left = TextLeft(cr, text, x, size, align);
  // Clears any path left by the caller, so the shadow glyphs are not filled together with it.
  cairo_new_path(cr);
  cairo_move_to(cr, left + size * 0.04, baseline + size * 0.04);
  cairo_text_path(cr, text);
  SetColour(cr, Rgb8(0, 0, 0), 0.55);
  cairo_fill(cr);
  cairo_move_to(cr, left, baseline);
  cairo_text_path(cr, text);
  cairo_set_line_width(cr, size * 0.07);
  SetColour(cr, kInk);
  // Preserve keeps the glyph path, so the gradient fill below uses the same outlines.
  cairo_stroke_preserve(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, baseline - size * 0.75, 0, baseline);
  cairo_pattern_add_color_stop_rgb(p, 0, kSteelLight.r, kSteelLight.g, kSteelLight.b);
  cairo_pattern_add_color_stop_rgb(p, 0.55, 0.80, 0.76, 0.68);
  cairo_pattern_add_color_stop_rgb(p, 1, kSteelDark.r, kSteelDark.g, kSteelDark.b);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Covers the full width from the top down to `bottom`; stop 0 is the top edge and stop 1 is
// `bottom`.
void Sky(cairo_t* cr, double bottom, std::initializer_list<Stop> stops) {
  VerticalGradient(cr, 0, 0, kWidth, bottom, stops);
}

// Runs from `top` to the bottom edge of the canvas.
void Ground(cairo_t* cr, double top, Rgb near_horizon, Rgb near_viewer) {
  VerticalGradient(cr, 0, top, kWidth, kHeight - top, {{0, near_horizon}, {1, near_viewer}});
}

// The grain gets its own Rng from `seed`, so its pattern does not depend on how many numbers the
// scene drew.
void Weather(Picture& p, uint64_t seed) {
  Vignette(p.cr(), kWidth, kHeight, 0.45);
  Rng grain(seed);
  Grain(p, grain, 5);
}

// Weather must come before writing; pictures that add nothing after the grain end here.
void Finish(Picture& p, uint64_t seed, const std::string& path) {
  Weather(p, seed);
  WriteJpeg(p, path, kJpegQuality);
}

// ---- 00.bmp: a plain khaki field under a dull sky ----

void StartPicture(const std::string& path) {
  // Written as a BMP and without Weather, unlike the other screens.
  Picture p(kWidth, kHeight);
  cairo_t* cr = p.cr();
  Rng rng(0x0000);
  Sky(cr, 200, {{0, Rgb8(58, 54, 42)}, {1, Rgb8(128, 118, 86)}});
  Ridge(cr, rng, 200, 10, 210, Rgb8(100, 92, 66));
  // Painted after the ridge, so only the ridge's crest above y 200 survives; the rest of its fill
  // down to 210 is covered.
  Ground(cr, 200, Rgb8(112, 100, 66), Rgb8(48, 40, 22));
  WriteBmp(p, path);
}

// ---- sky.jpg: the daytime sky strip behind every mission ----

void SkyStrip(const std::string& path) {
  // Wider than the 600-pixel screens.
  Picture p(720, 200);
  cairo_t* cr = p.cr();
  Rng rng(0x5C1);
  VerticalGradient(cr, 0, 0, 720, 200,
                   {{0, Rgb8(40, 78, 150)},
                    {0.45, Rgb8(92, 136, 190)},
                    {0.8, Rgb8(170, 188, 204)},
                    {1, Rgb8(222, 212, 180)}});
  // The HUD writes white over the upper sky, so only faint high streaks
  // go there; the heaped clouds sit low, smaller toward the horizon.
  CloudStreaks(cr, rng, 20, 90, 7, Rgb8(200, 214, 236), Rgb8(224, 232, 244), 0.2);
  // Five large clouds, about 150 px apart from x 70 with ±30 jitter, sitting at y 152–160; for
  // example, i = 4 is centred near x 670.
  for (int i = 0; i < 5; ++i) {
    Cumulus(cr, rng, {70 + i * 150 + rng.Uniform(-30, 30), rng.Uniform(152, 160)},
            rng.Uniform(70, 100), Rgb8(250, 250, 248), Rgb8(190, 198, 214));
  }
  // Eight smaller clouds, about 95 px apart, sit lower at y 172–180 and are drawn after the large
  // ones, so they overlap the large clouds' bases.
  for (int i = 0; i < 8; ++i) {
    Cumulus(cr, rng, {20 + i * 95 + rng.Uniform(-25, 25), rng.Uniform(172, 180)},
            rng.Uniform(30, 56), Rgb8(244, 242, 236), Rgb8(204, 204, 208));
  }
  // Haze over the horizon, where the sand meets the sky.
  cairo_pattern_t* haze = cairo_pattern_create_linear(0, 140, 0, 200);
  // The RGB here matches the gradient's last stop (222, 212, 180), so the bottom rows fade fully
  // into the horizon colour and hide the cloud bases.
  cairo_pattern_add_color_stop_rgba(haze, 0, 0.87, 0.83, 0.71, 0);
  cairo_pattern_add_color_stop_rgba(haze, 1, 0.87, 0.83, 0.71, 1);
  cairo_rectangle(cr, 0, 140, 720, 60);
  cairo_set_source(cr, haze);
  cairo_fill(cr);
  cairo_pattern_destroy(haze);
  // Grain amount 3 with no vignette, since this strip is not a full screen.
  Rng grain(0x5C2);
  Grain(p, grain, 3);
  WriteJpeg(p, path, kJpegQuality);
}

// ---- cr.jpg: the title at dusk ----

void DuskBattlefield(cairo_t* cr, Rng& rng) {
  // Shared by the title pictures. The glow and the first smoke column start at the same point,
  // (150, 280), with the glow drawn first so the fire shows under the smoke. The ruins stand on
  // 292 and the field begins at 294 in front of them. `rng` continues the caller's sequence.
  Sky(cr, 290,
      {{0, Rgb8(18, 14, 36)},
       {0.35, Rgb8(62, 32, 64)},
       {0.62, Rgb8(152, 58, 52)},
       {0.82, Rgb8(228, 118, 52)},
       {1, Rgb8(252, 190, 100)}});
  CloudStreaks(cr, rng, 150, 250, 10, Rgb8(70, 30, 52), Rgb8(240, 130, 70), 0.6);
  Sun(cr, {430, 262}, 44, Rgb8(255, 232, 170), Rgb8(255, 120, 40), 220);
  Ridge(cr, rng, 268, 22, 400, Rgb8(110, 52, 62));
  Glow(cr, {150, 280}, 60, Rgb8(255, 120, 40), 0.5);
  SoftSmoke(cr, rng, {150, 280}, 230, 140, 30, Rgb8(26, 18, 24), 0.3);
  SoftSmoke(cr, rng, {520, 282}, 180, 90, 22, Rgb8(26, 18, 24), 0.26);
  Ruins(cr, rng, -10, 610, 292, 58, Rgb8(44, 24, 36), Rgb8(255, 150, 60));
  Field(cr, rng, 294, 4, Rgb8(34, 20, 26), Rgb8(10, 6, 8));
}

// `prompt` and `legend` name the controls of the keyboard and mouse, or of a pad.
void TitlePicture(const std::string& path, const char* prompt, void (*legend)(cairo_t*)) {
  // The figures get higher and smaller the farther back they stand: the nearest walker is on 340
  // at 56 px, and the farthest is on 322 at 32 px. The nearer field and the wire are drawn after
  // them, so they lie in front.
  Picture p(kWidth, kHeight);
  cairo_t* cr = p.cr();
  Rng rng(0x7171E);
  DuskBattlefield(cr, rng);
  VehicleFigure(cr, Vehicle::kBmp, 175, 336, 180, kInk);
  SoldierFigure(cr, WalkPose(0), 300, 340, 56, kInk);
  SoldierFigure(cr, WalkPose(2), 350, 330, 46, kInk);
  SoldierFigure(cr, WalkPose(4), 395, 324, 38, kInk);
  SoldierFigure(cr, AimPose(2), 470, 346, 62, kInk);
  SoldierFigure(cr, WalkPose(1), 545, 322, 32, kInk);
  // Continues the same rng that DuskBattlefield advanced, so the seed alone does not fix this
  // field's shape.
  Field(cr, rng, 364, 16, Rgb8(14, 8, 10), Rgb8(4, 2, 3));
  // The two wire runs leave a gap in the middle of the bottom edge, where the prompt is written.
  BarbedWire(cr, -10, 240, 398, 1.2, Rgb8(6, 4, 5));
  BarbedWire(cr, 430, 620, 396, 1.0, Rgb8(6, 4, 5));
  // x 300 is half of kWidth, so the title is centred.
  SteelText(cr, "K.V.", 300, 150, 120, Align::kCentre);
  Text(cr, "Quorvatle(c)", 300, 192, 24, Align::kCentre, Rgb8(240, 204, 140), kInk, 2.5);
  Text(cr, prompt, 300, 384, 16, Align::kCentre, Rgb8(244, 236, 214), kInk, 2.5);
  // The legend goes on after the grain so that its small letters stay clean.
  Weather(p, 0x7171F);
  // `legend` draws straight onto the context after the grain and vignette.
  legend(cr);
  WriteJpeg(p, path, kJpegQuality);
}

// ---- op.jpg: the difficulty screen; the game writes on the left ----

void DifficultyPicture(const std::string& path) {
  Picture p(kWidth, kHeight);
  cairo_t* cr = p.cr();
  Rng rng(0x0D1F);
  Sky(cr, 300,
      {{0, Rgb8(10, 12, 28)},
       {0.45, Rgb8(36, 34, 70)},
       {0.75, Rgb8(136, 70, 84)},
       {1, Rgb8(236, 150, 86)}});
  // A wide faint glow under a small opaque core at the same centre makes the moon.
  Glow(cr, {540, 74}, 40, Rgb8(220, 226, 255), 0.35);  // the moon
  Glow(cr, {540, 74}, 11, Rgb8(240, 240, 250), 1.0);
  CloudStreaks(cr, rng, 170, 260, 8, Rgb8(46, 28, 54), Rgb8(220, 120, 90), 0.5);
  SoftSmoke(cr, rng, {590, 296}, 220, -70, 24, Rgb8(20, 16, 22), 0.3);
  // The glow is drawn after this smoke, so it lies over the smoke's base; the ridge that follows
  // covers both lower down.
  Glow(cr, {590, 296}, 50, Rgb8(255, 120, 40), 0.5);
  Ridge(cr, rng, 290, 10, 400, Rgb8(92, 52, 66));
  Field(cr, rng, 304, 3, Rgb8(24, 16, 22), Rgb8(6, 4, 6));
  // A column moving up to the front along the skyline.
  VehicleFigure(cr, Vehicle::kBmp, 505, 306, 130, kInk);
  // The three walkers share ground 306, with heights rising 44, 50 and 56 from left to right.
  SoldierFigure(cr, WalkPose(0), 350, 306, 44, kInk);
  SoldierFigure(cr, WalkPose(2), 392, 306, 50, kInk);
  SoldierFigure(cr, WalkPose(4), 436, 306, 56, kInk);
  // Solid dark up to x 275, fading out by 345. The frame and rule below sit inside this band,
  // between x 30 and 270.
  DarkenLeft(cr, 275, 345, 0.93);
  // A quiet frame round the menu, with a rule between the choices and the ranking.
  const Rgb rule = Rgb8(86, 92, 58);
  SetColour(cr, rule);
  cairo_set_line_width(cr, 1.0);
  // Draws four corner brackets. Each is a 14-px stub running inward along y (down from the top, up
  // from the bottom), then 14 px inward along x. For the top-left corner the path goes (30.5,
  // 64.5) → (30.5, 50.5) → (44.5, 50.5). The half-pixel coordinates centre the 1-px lines on pixel
  // rows so they render crisp. All the segments collect in one path that is stroked once, after
  // the rule.
  for (double y : {50.5, 391.5}) {
    const double dir = y < 200 ? 1 : -1;
    for (double x : {30.5, 269.5}) {
      const double dx = x < 150 ? 1 : -1;
      cairo_move_to(cr, x, y + dir * 14);
      cairo_line_to(cr, x, y);
      cairo_line_to(cr, x + dx * 14, y);
    }
  }
  // The rule runs from x 70 to 230, centred on the frame's middle at x 150.
  cairo_move_to(cr, 70, 200.5);
  cairo_line_to(cr, 230, 200.5);
  cairo_stroke(cr);
  // A small title sits in the bottom-right corner, right-aligned to x 585.
  SteelText(cr, "K.V.", 585, 386, 34, Align::kRight);
  Finish(p, 0x0D20, path);
}

// ---- ed.jpg: the game clear, a sunrise over the taken hill ----

void ClearPicture(const std::string& path) {
  Picture p(kWidth, kHeight);
  cairo_t* cr = p.cr();
  Rng rng(0xED);
  Sky(cr, 280,
      {{0, Rgb8(26, 40, 86)},
       {0.4, Rgb8(86, 108, 160)},
       {0.72, Rgb8(238, 176, 120)},
       {1, Rgb8(255, 226, 160)}});
  // Rays of the rising sun.
  const Point sun = {400, 272};
  // Angles run over the upper half circle, from just past π to just under 2π, where sine is
  // negative and so points up in cairo. Each wedge is ±0.05 rad wide and 700 px long, so it
  // reaches past the edges. Wedges are π/14 ≈ 0.22 rad apart, so they never overlap and each stays
  // at 8% alpha.
  for (int i = 0; i < 14; ++i) {
    const double a = M_PI + (i + 0.5) * M_PI / 14;
    cairo_new_path(cr);
    cairo_move_to(cr, sun.x, sun.y);
    cairo_line_to(cr, sun.x + std::cos(a - 0.05) * 700, sun.y + std::sin(a - 0.05) * 700);
    cairo_line_to(cr, sun.x + std::cos(a + 0.05) * 700, sun.y + std::sin(a + 0.05) * 700);
    cairo_close_path(cr);
    SetColour(cr, Rgb8(255, 236, 190), 0.08);
    cairo_fill(cr);
  }
  // Drawn before the sun, so the sun disc covers the streaks in front of it.
  CloudStreaks(cr, rng, 120, 240, 9, Rgb8(150, 120, 140), Rgb8(255, 210, 150), 0.55);
  Sun(cr, sun, 40, Rgb8(255, 250, 220), Rgb8(255, 190, 100), 240);
  // The farther, paler ridge goes first so that the nearer one overlaps it.
  Ridge(cr, rng, 282, 16, 400, Rgb8(132, 112, 118));
  Ridge(cr, rng, 300, 20, 400, Rgb8(84, 80, 62));
  // The taken hill on the right, its crest lit by the sun.
  cairo_new_path(cr);
  // The hill rises from x 250 at the bottom to a crest at (480, 300) and descends past the right
  // edge to x 620, so no seam shows at x 600.
  cairo_move_to(cr, 250, 400);
  cairo_curve_to(cr, 340, 330, 420, 300, 480, 300);
  cairo_curve_to(cr, 540, 300, 580, 320, 620, 340);
  cairo_line_to(cr, 620, 400);
  cairo_close_path(cr);
  SetColour(cr, Rgb8(40, 34, 26));
  cairo_fill(cr);
  Field(cr, rng, 374, 12, Rgb8(54, 48, 34), Rgb8(22, 18, 12));
  const Rgb figure = Rgb8(22, 16, 14);
  // The flag on its pole, held by the bearer.
  cairo_set_line_width(cr, 2.2);
  SetColour(cr, figure);
  // The pole runs from the crest near the bearer's feet up to y 214, where the flag hangs.
  Line(cr, {494, 303}, {500, 214});
  cairo_stroke(cr);
  cairo_new_path(cr);
  // The flag is filled red, and the same path is then stroked in the figure colour to edge it.
  cairo_move_to(cr, 500, 216);
  cairo_curve_to(cr, 520, 208, 530, 226, 552, 218);
  cairo_line_to(cr, 550, 250);
  cairo_curve_to(cr, 530, 258, 520, 240, 498, 248);
  cairo_close_path(cr);
  SetColour(cr, Rgb8(196, 36, 32));
  cairo_fill_preserve(cr);
  SetColour(cr, figure);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // The bearer is drawn after the pole and flag, so his figure covers the pole's foot.
  SoldierFigure(cr, FlagBearerPose(), 480, 302, 64, figure);
  SoldierFigure(cr, CheerPose(), 430, 308, 58, figure);
  SoldierFigure(cr, CheerPose(), 548, 306, 56, figure, true);
  SoldierFigure(cr, WalkPose(3), 372, 332, 46, figure);
  VehicleFigure(cr, Vehicle::kBmp, 120, 330, 120, Rgb8(44, 40, 30), true);
  SoftSmoke(cr, rng, {110, 318}, 120, 60, 10, Rgb8(90, 84, 80), 0.18);
  // Keep the top left dark for the game's white lines.
  cairo_pattern_t* dark = cairo_pattern_create_radial(0, 0, 60, 0, 0, 400);
  cairo_pattern_add_color_stop_rgba(dark, 0, 0.02, 0.03, 0.07, 0.85);
  cairo_pattern_add_color_stop_rgba(dark, 1, 0.02, 0.03, 0.07, 0);
  cairo_rectangle(cr, 0, 0, kWidth, kHeight);
  cairo_set_source(cr, dark);
  cairo_fill(cr);
  cairo_pattern_destroy(dark);
  Finish(p, 0xEE, path);
}

// ---- 01.jpg .. 04.jpg: mission results ----

struct Mission {
  // Drawn with SteelText on the right.
  const char* title;
  // The three sky colours are the gradient stops at 0, 0.65 and 1. `caption` colours the small
  // heading and the progress marks.
  Rgb sky_top, sky_middle, sky_horizon, caption;
  // Draws everything between the sky and the left-side darkening, using the picture's Rng.
  void (*scene)(cairo_t* cr, Rng& rng);
};

// Morning on the sandbag line.
void SandbagScene(cairo_t* cr, Rng& rng) {
  Sun(cr, {520, 150}, 22, Rgb8(255, 250, 226), Rgb8(255, 226, 160), 160);
  CloudStreaks(cr, rng, 80, 200, 6, Rgb8(230, 220, 200), Rgb8(255, 244, 220), 0.4);
  Ridge(cr, rng, 258, 20, 400, Rgb8(184, 160, 112));
  Ridge(cr, rng, 290, 18, 400, Rgb8(150, 128, 84));
  Field(cr, rng, 322, 10, Rgb8(132, 112, 70), Rgb8(70, 58, 30));
  const Rgb figure = Rgb8(54, 50, 34);
  // Each bag's shape has its base at (15, 29.6). The inner translate moves that point onto the
  // placement point before the 2.2 scale. The bag spans x 1–29, so it is about 61.6 px wide, and
  // the bags sit 62 px apart almost touching. save/restore keeps the transform from reaching later
  // drawing.
  for (int i = 0; i < 4; ++i) {  // a line of sandbags
    cairo_save(cr);
    cairo_translate(cr, 360 + i * 62, 318 + i * 4);
    cairo_scale(cr, 2.2, 2.2);
    cairo_translate(cr, -15, -29.6);
    cairo_new_path(cr);
    cairo_move_to(cr, 1, 29.6);
    cairo_curve_to(cr, 2, 18, 26, 18, 29, 29.6);
    cairo_close_path(cr);
    SetColour(cr, Mix(Rgb8(150, 128, 84), figure, 0.6));
    cairo_fill(cr);
    cairo_restore(cr);
  }
  SoldierFigure(cr, AimPose(1), 420, 312, 50, figure);
  SoldierFigure(cr, WalkPose(2), 520, 330, 60, figure, true);
}

// Noon haze over the road where the trucks burned.
void ConvoyScene(cairo_t* cr, Rng& rng) {
  Sun(cr, {470, 90}, 18, Rgb8(255, 250, 236), Rgb8(250, 230, 190), 180);
  Ridge(cr, rng, 262, 14, 400, Rgb8(170, 150, 118));
  Field(cr, rng, 276, 4, Rgb8(140, 122, 92), Rgb8(60, 50, 34));
  // The road is a trapezoid 12 px wide at the horizon (x 440–452) and 280 px wide at the bottom
  // edge (x 330–610). It is drawn after the field, so it lies on the ground.
  cairo_new_path(cr);  // the road into the distance
  cairo_move_to(cr, 440, 272);
  cairo_line_to(cr, 452, 272);
  cairo_line_to(cr, 610, 400);
  cairo_line_to(cr, 330, 400);
  cairo_close_path(cr);
  SetColour(cr, Rgb8(96, 84, 64));
  cairo_fill(cr);
  SoftSmoke(cr, rng, {500, 300}, 240, -120, 24, Rgb8(36, 32, 30), 0.35);
  SoftSmoke(cr, rng, {400, 282}, 170, -80, 14, Rgb8(36, 32, 30), 0.3);
  // Centred where the first smoke column starts and drawn after it, so the fire shows over the
  // smoke's foot, behind the truck.
  Glow(cr, {500, 300}, 40, Rgb8(255, 140, 50), 0.6);
  VehicleFigure(cr, Vehicle::kTruck, 500, 330, 120, Rgb8(40, 34, 28));
  VehicleFigure(cr, Vehicle::kTruck, 402, 290, 56, Rgb8(66, 58, 46), true);
}

// Dusk, and the armour burning.
void ArmourScene(cairo_t* cr, Rng& rng) {
  Sun(cr, {470, 250}, 36, Rgb8(255, 200, 130), Rgb8(220, 70, 40), 200);
  CloudStreaks(cr, rng, 120, 230, 8, Rgb8(80, 26, 36), Rgb8(240, 110, 60), 0.6);
  Ridge(cr, rng, 268, 16, 400, Rgb8(96, 40, 44));
  Field(cr, rng, 300, 6, Rgb8(56, 24, 24), Rgb8(12, 6, 6));
  SoftSmoke(cr, rng, {470, 316}, 260, 100, 26, Rgb8(16, 10, 12), 0.4);
  // The fire sits just behind the large BMP, which is drawn next and covers its lower part.
  Glow(cr, {470, 312}, 70, Rgb8(255, 110, 30), 0.7);
  VehicleFigure(cr, Vehicle::kBmp, 470, 340, 170, kInk);
  VehicleFigure(cr, Vehicle::kBmp, 370, 300, 70, Rgb8(40, 16, 20), true);
}

// Night: flares over the last ruins, tracers in the dark.
void AssaultScene(cairo_t* cr, Rng& rng) {
  Stars(cr, rng, 220, 120);
  Ruins(cr, rng, 300, 620, 290, 70, Rgb8(10, 12, 20), Rgb8(255, 170, 70));
  Field(cr, rng, 296, 4, Rgb8(20, 20, 28), Rgb8(4, 4, 6));
  Glow(cr, {420, 290}, 90, Rgb8(255, 110, 30), 0.45);
  Glow(cr, {560, 292}, 60, Rgb8(255, 110, 30), 0.4);
  // Each flare is a wide warm glow with a small white core.
  for (const Point& f : {Point{470, 90}, Point{380, 140}}) {
    Glow(cr, f, 70, Rgb8(255, 246, 210), 0.55);
    Glow(cr, f, 8, Rgb8(255, 255, 255), 1.0);
  }
  cairo_set_line_width(cr, 1.6);
  // Seven short tracer dashes, each running 18 px right and 6 px up from a random start in x
  // 320–580, y 200–280.
  for (int i = 0; i < 7; ++i) {  // tracer lines
    const double x = rng.Uniform(320, 580), y = rng.Uniform(200, 280);
    SetColour(cr, Rgb8(255, 190, 90), 0.9);
    Line(cr, {x, y}, {x + 18, y - 6});
    cairo_stroke(cr);
  }
  for (int i = 0; i < 4; ++i) {
    // Soldiers step along the walk cycle with x 380 + 56i. Their ground alternates between 338 and
    // 348, and their height grows 4 px each; i = 3 stands at x 548 on 348 and is 56 px high.
    SoldierFigure(cr, WalkPose(i), 380 + i * 56, 338 + (i % 2) * 10, 44 + i * 4, Rgb8(4, 4, 8));
  }
}

void ResultPicture(const Mission& m, int index, const std::string& path) {
  Picture p(kWidth, kHeight);
  cairo_t* cr = p.cr();
  // The seed differs per mission, so every result picture gets its own scenery.
  Rng rng(0x4E500 + index);
  // The sky covers only the top 300 px; each scene's ridges and field fill the rest.
  VerticalGradient(cr, 0, 0, kWidth, 300,
                   {{0, m.sky_top}, {0.65, m.sky_middle}, {1, m.sky_horizon}});
  m.scene(cr, rng);
  // Keeps the left side dark for the game's text; solid to x 300, fading out by x 400.
  DarkenLeft(cr, 300, 400, 0.86);
  Text(cr, "MISSION REPORT", 586, 34, 13, Align::kRight, m.caption, kInk, 1.5);
  SteelText(cr, m.title, 586, 72, 30, Align::kRight);
  // Four 12x5 marks at a 17-px pitch from x 520. Marks up to and including `index` are lit, so
  // index 1 lights the first two. The last mark ends at x 583, inside the text's right edge at
  // 586.
  for (int i = 0; i < 4; ++i) {  // how far the run has come
    cairo_rectangle(cr, 520 + i * 17, 84, 12, 5);
    SetColour(cr, i <= index ? m.caption : Rgb8(60, 60, 60));
    cairo_fill(cr);
  }
  Finish(p, 0x4E600 + index, path);
}

// The order is the mission order: entry i becomes file 0(i+1).jpg and lights i+1 progress marks.
constexpr Mission kMissions[4] = {
    {"SANDBAG LINE", Rgb8(86, 128, 180), Rgb8(196, 200, 190), Rgb8(236, 216, 166),
     Rgb8(250, 220, 140), SandbagScene},
    {"CONVOY", Rgb8(130, 124, 112), Rgb8(200, 184, 150), Rgb8(226, 206, 160),
     Rgb8(240, 200, 120), ConvoyScene},
    {"IRON BEAST", Rgb8(34, 14, 26), Rgb8(120, 40, 44), Rgb8(226, 110, 56),
     Rgb8(255, 140, 80), ArmourScene},
    {"FINAL ASSAULT", Rgb8(4, 6, 16), Rgb8(18, 24, 48), Rgb8(46, 40, 56),
     Rgb8(140, 200, 255), AssaultScene},
};

}  // namespace

void WriteScreens(const std::string& cg_dir) {
  StartPicture(cg_dir + "/00.bmp");
  SkyStrip(cg_dir + "/sky.jpg");
  // Each title picture pairs a prompt with the legend that draws the matching controls.
  TitlePicture(cg_dir + "/cr.jpg", "CLICK OR PRESS ENTER", ControlsLegend);
  TitlePicture(cg_dir + "/cr_pad.jpg", "PRESS A OR START", PadControlsLegend);
  // Pictures with words have an English version in cg/en/.
  std::filesystem::create_directories(cg_dir + "/en");
  TitlePicture(cg_dir + "/en/cr.jpg", "CLICK OR PRESS ENTER", ControlsLegendEnglish);
  TitlePicture(cg_dir + "/en/cr_pad.jpg", "PRESS A OR START", PadControlsLegendEnglish);
  DifficultyPicture(cg_dir + "/op.jpg");
  ClearPicture(cg_dir + "/ed.jpg");
  // "0" plus i + 1 gives the names 01.jpg to 04.jpg.
  for (int i = 0; i < 4; ++i) {
    ResultPicture(kMissions[i], i, cg_dir + "/0" + std::to_string(i + 1) + ".jpg");
  }
}

}  // namespace assetgen
