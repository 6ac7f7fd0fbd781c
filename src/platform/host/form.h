#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/draw/bitmap.h"
#include "platform/draw/colour.h"

namespace kv {

class Host;

// Windows virtual-key codes, as the game's key handler expects them.
namespace vk {
constexpr int kReturn = 13, kEscape = 27, kSpace = 32;
constexpr int kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
constexpr int kC = 67, kV = 86, kX = 88, kZ = 90;
constexpr int kF1 = 112, kF5 = 116;
constexpr int kNone = 255;  // a key with no code of its own
}  // namespace vk

enum class MouseButton { Left, Right, Middle };
enum class Align { Left, Centre, Right };

struct Control {
  virtual ~Control() = default;
  std::string name;
  int left = 0, top = 0, width = 0, height = 0;
  bool visible = true;
  std::function<void(MouseButton, int x, int y)> OnMouseDown, OnMouseUp;
  std::function<void(int x, int y)> OnMouseMove;
};

// An image control. Hidden images are off-screen layers; `draws_picture` off
// makes a pure hit area (the three choice labels).
struct Image : Control {
  Bitmap picture;
  bool draws_picture = true;
};

struct Label : Control {
  std::string caption;  // Shift-JIS; CR (0x0D) breaks a line
  Colour colour = kGray;
  bool transparent = false;  // no background: the parent shows through
  Colour font_colour = kBlack;
  int font_height = 15;  // pixels
  bool bold = true;
  Align alignment = Align::Left;
  bool centre_vertically = false;
  bool word_wrap = false;
};

struct ListBox : Control {
  std::vector<std::string> items;  // Shift-JIS
  int item_index = -1;             // -1: nothing selected
  Colour colour = Rgb(25, 25, 25);
  Colour font_colour = kWhite;
  int font_height = 12;
  int item_height = 12;
  int top_index = 0;  // first row shown
  std::function<void(int vk)> OnKeyDown, OnKeyUp;
  void Clear() { items.clear(); item_index = -1; top_index = 0; }
  void Delete(int index);  // ignores an index out of range
};

struct Panel : Control {
  Colour colour = kBlack;
  std::vector<Control*> children;  // drawn and hit-tested in order
};

struct Timer {
  int Interval = 90;  // milliseconds
  bool Enabled = true;
  std::function<void()> OnTimer;
};

// The in-window modal dialog: a Yes/No confirmation or a plain message.
struct Dialog {
  bool open = false;
  bool yes_no = false;
  std::string text;  // Shift-JIS; CR breaks a line
  int answer = 0;    // 0 pending, 1 yes (or OK), 2 no
};

// The text as the player reads it, for a Shift-JIS text the window shows.
using TextShown = std::function<const std::string&(const std::string& sjis)>;

// The main window `Form1` with the controls of its layout table. Input
// arrives here from the host in window coordinates and is routed to the
// topmost visible control under the pointer, with pointer capture while a
// button is held; keys go to the form's handler first, then to the shop list
// while it is shown.
class Form {
 public:
  Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  std::string caption = "Quorvatle(c)";
  static constexpr int kClientWidth = 600, kClientHeight = 400;

  Image cg, bak, haikei, bak2, sel1, sel2, sel3;
  Panel item_box;
  Label Label8, gold_l, item_l, l_btn10, retry_l, l_btn13, l_btn9;
  ListBox item_list;
  Timer Timer1;
  Dialog dialog;

  std::function<void(int vk)> OnKeyDown, OnKeyUp;
  std::function<void(MouseButton, int x, int y)> OnMouseDown;  // the bare window
  std::function<void()> OnClose;
  // Every caption, list entry, dialog text and button is drawn as this
  // gives it (the player's language); the controls keep the game's texts.
  TextShown shown = [](const std::string& sjis) -> const std::string& { return sjis; };
  // Whether Space would pause a running mission now: the window pauses the
  // game that way when it loses the focus.
  std::function<bool()> Pausable;

  // The choice label sel1, sel2 or sel3 by its number 1..3.
  Image& sel(int n) { return n == 1 ? sel1 : n == 2 ? sel2 : sel3; }
  const Image& sel(int n) const { return n == 1 ? sel1 : n == 2 ? sel2 : sel3; }

  // Every label of the window, for handlers that treat them by name.
  std::vector<Label*> Labels();

  // Input from the host.
  void MouseDown(MouseButton button, int x, int y);
  void MouseUp(MouseButton button, int x, int y);
  void MouseMove(int x, int y);
  void KeyDown(int vk);
  void KeyUp(int vk);

  // Where the pointer was last, and the buttons held on a control.
  int PointerX() const { return pointer_x_; }
  int PointerY() const { return pointer_y_; }
  bool Held(MouseButton button) const;

  // Opens the modal dialog (the hosts' AskYesNo and ShowMessage). It takes
  // the pointer: a control holding a pressed button is told of its release
  // now, since the real release will go to the dialog.
  void OpenDialog(const std::string& sjis_text, bool yes_no);

  // The window as the player sees it: cg, the visible controls, the dialog.
  void Compose(Bitmap& screen);

  // Runs the close handler once; the host then ends its loop.
  void Close();
  bool Closed() const { return closed_; }

  // Services of the host this window runs on.
  Host& host() const { return *host_; }
  void SetHost(Host* host) { host_ = host; }

 private:
  Control* ControlAt(int x, int y, int* local_x, int* local_y);
  void WindowToControl(const Control& c, int x, int y, int* lx, int* ly) const;
  void DialogMouseDown(int x, int y);

  Host* host_ = nullptr;
  Control* capture_ = nullptr;
  int held_buttons_ = 0;  // bit per MouseButton
  int pointer_x_ = 0, pointer_y_ = 0;
  bool closed_ = false;
};

}  // namespace kv
