/*
 * Drives a Form with synthetic mouse and key events and checks where each one lands. The Routing
 * fixture hooks the mouse handlers of cg, sel1, sel2, item_list and l_btn9, plus the form's own
 * down handler, so every delivery is appended to one log string that each test compares with the
 * expected sequence. Other tests cover the shop list's keyboard scrolling, ListBox::Delete, the
 * modal dialog, label wrapping and clipping in Compose, and Close.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/host/form.h"
#include "platform/files/text.h"

namespace kv {
namespace {

// Records which control got which mouse event, in its own coordinates.
class Routing : public ::testing::Test {
 protected:
  Routing() {
    // Each lambda captures its own control pointer, so the shared Log can name the receiver; the
    // logged coordinates are those the form passed, relative to that control.
    for (Control* c : std::initializer_list<Control*>{&f.cg, &f.sel1, &f.sel2, &f.item_list, &f.l_btn9}) {
      c->OnMouseDown = [this, c](MouseButton, int x, int y) { Log("down", *c, x, y); };
      c->OnMouseUp = [this, c](MouseButton, int x, int y) { Log("up", *c, x, y); };
      c->OnMouseMove = [this, c](int x, int y) { Log("move", *c, x, y); };
    }
    // The form's own handler is reached only when no visible control lies under the pointer, as
    // the last press in the first test shows.
    f.OnMouseDown = [this](MouseButton, int x, int y) { log += "form down " + std::to_string(x) + "," + std::to_string(y) + ";"; };
  }
  void Log(const char* what, const Control& c, int x, int y) {
    log += std::string(what) + " " + c.name + " " + std::to_string(x) + "," + std::to_string(y) + ";";
  }
  // Puts the shop panel at the window's origin, so its children's offsets inside the panel equal
  // window coordinates.
  void OpenShop() {
    f.item_box.left = 0;
    f.item_box.top = 0;
    f.item_box.visible = true;
  }
  Form f;
  std::string log;
};

TEST_F(Routing, TopmostVisibleControlGetsThePressInItsCoordinates) {
  // sel2 receives 8,10 for the window point 100,390, so its top-left sits at 92,380.
  f.MouseDown(MouseButton::Left, 100, 390);  // sel2 lies over cg
  f.MouseUp(MouseButton::Left, 100, 390);
  // With sel2 hidden the same point falls through to cg, which reports it unchanged, so cg sits at
  // the origin.
  f.sel2.visible = false;
  f.MouseDown(MouseButton::Right, 100, 390);
  f.MouseUp(MouseButton::Right, 100, 390);
  EXPECT_EQ(log, "down sel2 8,10;up sel2 8,10;down cg 100,390;up cg 100,390;");
  log.clear();
  // With cg hidden too, nothing covers 300,100 and the press goes to the form itself.
  f.cg.visible = false;
  f.MouseDown(MouseButton::Left, 300, 100);
  EXPECT_EQ(log, "form down 300,100;");
}

TEST_F(Routing, HeldButtonCapturesMovesAndRelease) {
  // sel1 reports 6,5 for 10,385, which places it at 4,380.
  f.MouseDown(MouseButton::Right, 10, 385);  // on sel1
  // The button is still held, so the move goes to sel1 although the pointer has left it: 300 - 4,
  // 20 - 380 gives 296,-360.
  f.MouseMove(300, 20);
  f.MouseUp(MouseButton::Right, 300, 20);
  f.MouseMove(300, 20);  // released: back to the control under the pointer
  EXPECT_EQ(log, "down sel1 6,5;move sel1 296,-360;up sel1 296,-360;move cg 300,20;");
}

TEST_F(Routing, ShopPanelCoversTheWindowAndItsChildrenGetTheirEvents) {
  OpenShop();
  f.MouseDown(MouseButton::Left, 510, 380);  // l_btn9 at 500,372 in the panel
  f.MouseUp(MouseButton::Left, 510, 380);
  f.MouseDown(MouseButton::Left, 300, 200);  // bare panel: nobody
  f.MouseUp(MouseButton::Left, 300, 200);
  // The bare-panel press logs nothing, so the open panel keeps it from both cg and the form
  // handler.
  EXPECT_EQ(log, "down l_btn9 10,8;up l_btn9 10,8;");
}

TEST_F(Routing, PressOnAListRowSelectsItBeforeTheHandler) {
  OpenShop();
  for (const char* e : {"A", "B", "C"}) f.item_list.items.push_back(e);
  int seen = -2;
  // The handler reads item_index, so seeing 2 shows the row was selected before the handler ran.
  f.item_list.OnMouseDown = [&](MouseButton, int, int) { seen = f.item_list.item_index; };
  // Rows are 12 pixels high starting 32 down: y = 59 gives (59 - 32) / 12 = 2.
  f.MouseDown(MouseButton::Left, 10, 32 + 12 * 2 + 3);
  EXPECT_EQ(seen, 2);
  f.MouseDown(MouseButton::Left, 10, 300);  // below the rows: unchanged
  EXPECT_EQ(f.item_list.item_index, 2);
}

TEST_F(Routing, KeysReachTheFormThenTheShopListWhichMovesAfterItsHandler) {
  std::string keys;
  f.OnKeyDown = [&](int vk) { keys += "form " + std::to_string(vk) + ";"; };
  f.item_list.OnKeyDown = [&](int) { keys += "list down at " + std::to_string(f.item_list.item_index) + ";"; };
  f.item_list.OnKeyUp = [&](int) { keys += "list up at " + std::to_string(f.item_list.item_index) + ";"; };
  // kDown is 40; with the shop hidden only the form's handler sees it.
  f.KeyDown(vk::kDown);  // shop closed: the form only
  OpenShop();
  for (int i = 0; i < 40; ++i) f.item_list.items.push_back("item");
  f.KeyDown(vk::kDown);
  f.KeyUp(vk::kDown);
  // The list's down handler still sees -1 and its up handler sees 0, so the selection moves
  // between the two.
  EXPECT_EQ(keys, "form 40;form 40;list down at -1;list up at 0;");

  struct Step {
    int vk, index, top;
  } steps[] = {{vk::kEnd, 39, 12}, {vk::kUp, 38, 12}, {vk::kHome, 0, 0},
               {vk::kUp, 0, 0},    {vk::kDown, 1, 0}, {vk::kReturn, 1, 0}};
  // With 40 items and 28 rows showing, End selects 39 and scrolls top_index to 40 - 28 = 12; Up
  // inside the view keeps the top, Home resets both to 0, Up at 0 stays put and Return moves
  // nothing.
  for (const Step& s : steps) {
    f.KeyDown(s.vk);
    EXPECT_EQ(f.item_list.item_index, s.index) << s.vk;
    EXPECT_EQ(f.item_list.top_index, s.top) << s.vk;  // 28 rows show
  }
}

TEST(ListBox, DeleteKeepsTheSelectionOnTheSameEntry) {
  ListBox list;
  list.items = {"a", "b", "c", "d"};
  list.item_index = 2;
  // Deleting an entry above the selection shifts item_index down by one, so it still marks c.
  list.Delete(0);
  EXPECT_EQ(list.item_index, 1);
  EXPECT_EQ(list.items[1], "c");
  // Deleting the selected entry itself clears the selection to -1.
  list.Delete(1);
  EXPECT_EQ(list.item_index, -1);
  // Indexes past the end or negative leave the list as it was.
  list.Delete(7);
  list.Delete(-1);
  EXPECT_EQ(list.items, (std::vector<std::string>{"b", "d"}));
}

TEST_F(Routing, OpeningTheDialogReleasesAHeldButton) {
  f.MouseDown(MouseButton::Left, 100, 100);
  f.MouseDown(MouseButton::Right, 100, 100);
  f.MouseMove(120, 110);
  // Opening the dialog while both buttons are held sends cg one up for each, at the last pointer
  // position 120,110.
  f.OpenDialog(Sjis("ロードしますか？"), true);
  f.MouseUp(MouseButton::Left, 120, 110);  // reaches the dialog only
  EXPECT_EQ(log, "down cg 100,100;down cg 100,100;move cg 120,110;up cg 120,110;up cg 120,110;");
}

TEST(Dialog, TakesAllInputUntilAnswered) {
  Form f;
  int pressed = 0;
  f.OnKeyDown = [&](int) { ++pressed; };
  f.cg.OnMouseDown = [&](MouseButton, int, int) { ++pressed; };
  f.OpenDialog(Sjis("ロードしますか？"), true);
  // While the dialog is open neither the form's key handler nor cg's mouse handler runs; an answer
  // of 0 means none yet.
  f.KeyDown(vk::kSpace);
  f.MouseDown(MouseButton::Left, 5, 5);
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(f.dialog.answer, 0);
  // Escape answers 2 and Return answers 1; answer is reset by hand in between so each key is seen
  // on its own.
  f.KeyDown(vk::kEscape);
  EXPECT_EQ(f.dialog.answer, 2);
  f.dialog.answer = 0;
  f.KeyDown(vk::kReturn);
  EXPECT_EQ(f.dialog.answer, 1);
}

TEST(Dialog, ButtonsAnswerWhenClicked) {
  Form f;
  f.OpenDialog(Sjis("本当に消えるけどいい？)"), true);
  Bitmap screen;
  f.Compose(screen);
  // Find the two grey buttons on the row through the lower part of the box.
  std::vector<int> starts;
  // Records each x where a grey run starts after a non-grey pixel, on the first row from 200 that
  // has any.
  for (int y = 200; y < 260 && starts.empty(); ++y)
    for (int x = 1; x < 600; ++x)
      if (screen.Pixel(x, y) == Rgb(128, 128, 128) && screen.Pixel(x - 1, y) != Rgb(128, 128, 128))
        starts.push_back(x);
  ASSERT_EQ(starts.size(), 2u);
  // Clicks one pixel inside the second button, on a row where that pixel is grey.
  for (int y = 200; y < 260; ++y) {
    if (screen.Pixel(starts[1] + 1, y) != Rgb(128, 128, 128)) continue;
    f.MouseDown(MouseButton::Left, starts[1] + 1, y);
    break;
  }
  EXPECT_EQ(f.dialog.answer, 2);
}

// The shop's retry note is longer than its label is wide: it wraps inside
// the label, between Japanese characters, and whatever does not fit in the
// label is cut off at its edge.
TEST(Form, WrappedLabelStaysInsideItsBox) {
  Form f;
  f.item_box.left = f.item_box.top = 0;
  f.item_box.visible = true;
  // Only retry_l stays visible and only it is red, so any pixel with red at 128 or more is the
  // note's ink.
  for (Control* c : f.item_box.children) c->visible = c == &f.retry_l;
  f.retry_l.font_colour = Rgb(255, 0, 0);  // only the note is red
  const Label& l = f.retry_l;
  // Red pixels outside the label, and the lowest row with red.
  auto look = [&](int* outside, int* lowest) {
    Bitmap screen;
    f.Compose(screen);
    *outside = *lowest = 0;
    for (int y = 0; y < Form::kClientHeight; ++y) {
      for (int x = 0; x < Form::kClientWidth; ++x) {
        if (RedOf(screen.Pixel(x, y)) < 128) continue;
        *outside += x >= l.left && x < l.left + l.width && y >= l.top && y < l.top + l.height ? 0 : 1;
        *lowest = std::max(*lowest, y);
      }
    }
  };
  int outside = 0, lowest = 0;
  look(&outside, &lowest);
  EXPECT_EQ(outside, 0);
  // Ink at least font_height below the label's top means the note went on to a second line.
  EXPECT_GE(lowest, l.top + l.font_height);  // a second line
  // With the box shorter than one line, the text is cut off, yet ink still shows below the top
  // edge and none outside.
  f.retry_l.height = 8;  // less than one line
  look(&outside, &lowest);
  EXPECT_EQ(outside, 0);
  EXPECT_GT(lowest, l.top);
}

TEST(Form, CloseRunsItsHandlerOnce) {
  Form f;
  int closes = 0;
  f.OnClose = [&] { ++closes; };
  f.Close();
  // The second Close must not run OnClose again.
  f.Close();
  EXPECT_TRUE(f.Closed());
  EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace kv
