/*
 * Builds and wires the game window. MakeGame creates the game. BindHandlers points the form's key,
 * mouse and timer events at the input and frame code. FormCreate opens sounds, seeds the random
 * numbers and loads the pictures, the save and the sprite frames, failing with *error when a
 * required one cannot be read. FormClose saves and FormDestroy stops the timer and releases music
 * and sounds. Optional full pictures load into haikei before being drawn onto the full picture,
 * with the English version in cg/en/ preferred when the game speaks English.
 */
#include "core/main_window.h"

#include <cstdio>
#include <vector>

#include "base/game.h"
#include "base/game_texts.h"
#include "base/shown_texts.h"
#include "combat/shot_hits.h"
#include "core/frame_loop.h"
#include "core/input.h"
#include "core/mission_start.h"
#include "core/save_guard.h"
#include "core/screen_flow.h"
#include "meta/shop.h"
#include "platform/draw/canvas.h"
#include "platform/files/files.h"
#include "platform/files/text.h"
#include "scene/effect_table.h"
#include "sound/sound.h"

namespace kv {

namespace {

// Required pictures fail startup: the loader's error passes straight back to the caller.
bool LoadRequiredPicture(Game& g, Bitmap& into, const std::string& name, std::string* error) {
  return into.LoadFile(g.paths.Picture(name), error);
}

// Picture slots: the placeholder in 0, 6 and 7, the two medals in 8 and 9.
bool LoadPictureSlots(Game& g, std::string* error) {
  struct Slot {
    int slot;
    const char* file;
  };
  constexpr Slot kSlots[] = {{0, "00.bmp"}, {6, "00.bmp"}, {7, "00.bmp"},
                             {kMedalSlot, "kunsyou.bmp"}, {kMedal2Slot, "kunsyou2.bmp"}};
  for (const Slot& s : kSlots) {
    if (!LoadRequiredPicture(g, g.pictures[s.slot], s.file, error)) return false;
  }
  // Every slot becomes transparent, including the slots that nothing here loads.
  for (Bitmap& p : g.pictures) p.SetTransparent(true);
  return true;
}

// Each named kind's sheet holds six frames side by side; only the frames are kept.
bool CutSpriteFrames(Game& g, std::string* error) {
  for (int k = 0; k < kFrameKinds; ++k) {
    const tman& kind = g.kinds[k];
    // A kind with no name has no sheet and keeps no frames.
    if (kind.name.empty()) continue;
    Bitmap sheet;
    if (!LoadRequiredPicture(g, sheet, "man" + std::to_string(k) + ".bmp", error)) return false;
    // Frames are twice the kind's size. A kind 20 wide gives w = 40, and frame 2 is cut from x
    // 80..120 of the sheet.
    const int w = 2 * kind.width, h = 2 * kind.height;
    for (int f = 0; f < kFramesPerKind; ++f) {
      Bitmap& frame = g.man_frames[k][f];
      frame.SetSize(w, h);
      frame.canvas().CopyRect(0, 0, w, h, sheet, w * f, 0, w * (f + 1), h);
      frame.SetTransparent(true);
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<Game> MakeGame(Form& form, SoundSystem& sound, GamePaths paths) {
  auto g = std::make_unique<Game>(form, sound, std::move(paths));
  InstallShotRules(*g);
  InstallMusicCaptions(*g);
  return g;
}

// Each handler holds g by reference, so the game must outlive the form's events. The caption is
// refreshed after each key and each tick, so a change in the pause shows at once.
void BindHandlers(Game& g) {
  Form& f = g.form;
  f.OnKeyDown = [&g](int key) {
    FormKeyDown(g, key);
    ShowPauseInCaption(g);
  };
  f.Pausable = [&g] { return g.InMission && !g.GameOver && g.Paused == 0 && !g.form.item_box.visible; };
  f.OnMouseDown = [&g](MouseButton b, int x, int y) { cgMouseDown(g, b, x, y); };
  f.OnClose = [&g] { FormClose(g); };
  f.cg.OnMouseDown = [&g](MouseButton b, int x, int y) { cgMouseDown(g, b, x, y); };
  f.cg.OnMouseUp = [&g](MouseButton b, int x, int y) { cgMouseUp(g, b, x, y); };
  f.cg.OnMouseMove = [&g](int x, int y) { cgMouseMove(g, x, y); };
  // Releasing any mouse button over a label goes through cgMouseUp, so a fire or scroll started on
  // cg still ends there.
  for (int n = 1; n <= 3; ++n) {
    Image& sel = f.sel(n);
    sel.OnMouseDown = [&g, n](MouseButton b, int x, int y) { selMouseDown(g, n, b, x, y); };
    sel.OnMouseMove = [&g, n](int x, int y) { selMouseMove(g, n, x, y); };
    sel.OnMouseUp = [&g](MouseButton b, int x, int y) { cgMouseUp(g, b, x, y); };
  }
  // The details are refreshed on every key and click in the list, whichever item ends up selected.
  f.item_list.OnKeyDown = [&g](int) { ShowShopDetails(g); };
  f.item_list.OnKeyUp = [&g](int) { ShowShopDetails(g); };
  f.item_list.OnMouseDown = [&g](MouseButton, int, int) { ShowShopDetails(g); };
  f.item_list.OnMouseUp = [&g](MouseButton, int, int) { ShowShopDetails(g); };
  // Moving over the list or the two labels clears the shop buttons' highlight.
  for (Control* c : {static_cast<Control*>(&f.item_list), static_cast<Control*>(&f.gold_l),
                     static_cast<Control*>(&f.item_l)}) {
    c->OnMouseMove = [&g](int, int) { ClearLabelButtons(g); };
  }
  f.l_btn10.OnMouseDown = [&g](MouseButton, int, int) { BuySelected(g); };
  f.l_btn9.OnMouseDown = [&g](MouseButton, int, int) { GoOnFromShop(g); };
  f.l_btn13.OnMouseDown = [&g](MouseButton, int, int) { RetryFromShop(g); };
  for (Label* b : {&f.l_btn9, &f.l_btn10, &f.l_btn13}) {
    b->OnMouseMove = [&g, b](int, int) { HighlightLabelButton(g, *b); };
  }
  f.shown = [&g](const std::string& sjis) -> const std::string& { return Shown(g, sjis); };
  f.Label8.caption = GameText(Tx::kShopTitle);
  f.Timer1.OnTimer = [&g] {
    Timer1Timer(g);
    ShowPauseInCaption(g);
  };
}

// Every text the game can show, in the font its place draws it in, as
// written and as shown when the game speaks English.
void MakeGameTextsAhead(const Game& g) {
  const std::vector<PlacedText> all = EveryShownText(g);
  std::vector<TextAhead> texts;
  for (const PlacedText& t : all) {
    const TextRoom& r = t.room;
    texts.push_back({t.sjis, r.face == TextFace::kHud, r.points, r.pixels, r.italic});
    const std::string& shown = Shown(g, t.sjis);
    // A text is added a second time only when its shown form differs from the written one.
    if (shown != t.sjis) texts.push_back({shown, r.face == TextFace::kHud, r.points, r.pixels, r.italic});
  }
  MakeTextsAhead(texts);
}

bool FormCreate(Game& g, std::string* error) {
  OpenSoundSlots(g);
  MakeFontsAhead();
  // The clock's milliseconds overflow 32 bits; the seed keeps their low bits.
  if (!g.seeded) g.rng.Seed(static_cast<std::uint32_t>(static_cast<std::uint64_t>(g.Now() * 86400000.0)));
  // cg and bak both start as 00.bmp; a missing file stops startup here, before any slot is loaded.
  if (!LoadRequiredPicture(g, g.cg(), "00.bmp", error)) return false;
  if (!LoadRequiredPicture(g, g.bak(), "00.bmp", error)) return false;
  MidiSetDevice(g, -1, 0);
  g.click_wait = 1;
  g.ScreenMode = kTitleScreen;
  // The interval starts at 90, and RetuneTimer then adjusts it toward twelve ticks a second.
  g.form.Timer1.Interval = 90;
  if (!LoadPictureSlots(g, error)) return false;
  ResetMissionFlags(g);
  if (!LoadSaveAtStartUp(g, error)) return false;
  MakeGameTextsAhead(g);
  if (!CutSpriteFrames(g, error)) return false;
  g.HudSlideA = -200;
  g.HudSlideB = -200;
  // The three choice labels stay hidden until a menu shows them.
  g.form.sel1.visible = g.form.sel2.visible = g.form.sel3.visible = false;
  LoadFullPicture(g, TitlePictureName(g));
  return true;
}

void FormClose(Game& g) {
  g.click_wait = -1;
  // The old error is cleared first, so after closing it holds only this save's failure, if any.
  g.close_save_error.clear();
  SaveOrReport(g, &g.close_save_error);
}

void ShowPauseInCaption(Game& g) {
  // A frozen picture alone looks like a hung game.
  g.form.caption = g.Paused == 1 ? "Quorvatle(c) - paused" : "Quorvatle(c)";
}

const char* TitlePictureName(const Game& g) { return g.pad_connected ? "cr_pad.jpg" : "cr.jpg"; }

void PlugPad(Game& g, bool connected) {
  // An unchanged state does nothing. A change redraws the title picture only while the title is
  // showing.
  if (g.pad_connected == connected) return;
  g.pad_connected = connected;
  if (g.ScreenMode == kTitleScreen) LoadFullPicture(g, TitlePictureName(g));
}

void SkipDrawing(Game& g) {
  Form& f = g.form;
  // Every image, every picture slot and every sprite frame is set to skip its drawing.
  for (Image* image : {&f.cg, &f.bak, &f.haikei, &f.bak2, &f.sel1, &f.sel2, &f.sel3})
    image->picture.SkipDrawing(true);
  for (Bitmap& p : g.pictures) p.SkipDrawing(true);
  for (auto& kind : g.man_frames)
    for (Bitmap& frame : kind) frame.SkipDrawing(true);
}

void FormDestroy(Game& g) {
  // Bitmaps and frames are released with the game; the timer stops, the
  // music is released and then the sounds, the last slot first.
  g.form.Timer1.Enabled = false;
  MidiFree(g);
  CloseSoundSlots(g);
}

bool LoadOptionalPicture(Game& g, const std::string& name) {
  // A picture with words on it may have an English version in cg/en/.
  std::string path = g.paths.Picture(name);
  if (g.shown.language() == Language::kEnglish && FileExists(g.paths.Picture("en/" + name))) {
    path = g.paths.Picture("en/" + name);
  }
  std::string error;
  // Loading into haikei only replaces its picture on success.
  if (g.form.haikei.picture.LoadFile(path, &error)) return true;
  // A missing file fails silently. A file that exists but cannot be loaded is noted, and haikei
  // keeps its earlier picture.
  if (FileExists(path)) g.host().Note(error + " (skipped; the picture before stays)");
  return false;
}

void LoadFullPicture(Game& g, const std::string& name) {
  // On failure the full picture keeps what it showed before.
  if (!LoadOptionalPicture(g, name)) return;
  g.FullPicture().canvas().Draw(0, 0, g.form.haikei.picture);
}

}  // namespace kv
