/*
 * Builds the main window's controls, sends host input to them and draws the window into a picture.
 * The constructor sets each control's place, with the shop panel's children placed relative to the
 * panel. Mouse input is hit-tested top-down, and `capture_`, `held_buttons_` and the last pointer
 * position are shared by the mouse handlers and `OpenDialog`. While the dialog is open, it takes
 * every click and key. `LayOutDialog` is computed again both for drawing and for clicking, so the
 * buttons hit where they are drawn. Text layout measures Shift-JIS strings on a canvas so that
 * lines wrap at the drawn width.
 */
#include "platform/host/form.h"

#include <algorithm>

#include "platform/draw/canvas.h"
#include "platform/files/text.h"

namespace kv {

namespace {

constexpr Colour kPanelText = Rgb(191, 192, 219);
constexpr Colour kButtonGrey = kGray;
constexpr Colour kListHighlight = Rgb(0, 120, 215);
constexpr Colour kDialogColour = Rgb(36, 36, 54);

// Every control passed here is visible unless told otherwise; the off-screen layers pass false.
void Place(Control& c, const char* name, int left, int top, int width, int height,
           bool visible = true) {
  c.name = name;
  c.left = left;
  c.top = top;
  c.width = width;
  c.height = height;
  c.visible = visible;
}

void MakeLabel(Label& l, const char* utf8_caption, Colour colour, Colour font_colour, int font_height,
               Align alignment, bool centre_vertically, bool word_wrap) {
  // Captions are written in UTF-8 here but kept as Shift-JIS, like every text a control holds.
  l.caption = Sjis(utf8_caption);
  l.colour = colour;
  l.font_colour = font_colour;
  l.font_height = font_height;
  l.bold = true;
  l.alignment = alignment;
  l.centre_vertically = centre_vertically;
  l.word_wrap = word_wrap;
}

bool Contains(const Control& c, int x, int y) {
  // Half-open bounds: sel1 at left 4, width 85 takes x 4 to 88 but not 89.
  return x >= c.left && y >= c.top && x < c.left + c.width && y < c.top + c.height;
}

// Gives one bit per button in enum order: Left 1, Right 2, Middle 4.
int ButtonBit(MouseButton b) { return 1 << int(b); }

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Byte length of the Shift-JIS character at s[i].
size_t CharLength(const std::string& s, size_t i) {
  // A lead byte in the last position counts as one byte, so a cut pair is never read past the end.
  return IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// Bytes of `line` that go on the first drawn line of a word-wrapped label:
// as much as fits, cut after a space or next to a Japanese character, and
// mid-word only when a word alone is too wide.
size_t WrapPoint(Canvas& canvas, const std::string& line, int width) {
  // `fit` counts the bytes taken so far; `last_break` is the byte count just after the latest
  // space or double-byte character.
  size_t fit = 0, last_break = 0;
  while (fit < line.size()) {
    const size_t n = CharLength(line, fit);
    // The whole piece is measured: it draws wider than its characters one
    // by one.
    if (fit > 0 && canvas.TextWidth(line.substr(0, fit + n)) > width) break;
    fit += n;
    // A line may break after any double-byte character as well as after a space.
    if (n == 2 || line[fit - 1] == ' ') last_break = fit;
  }
  // A line of single-byte words may also be cut right before a double-byte character. For "ab cd"
  // where only "ab c" fits, fit is 4, last_break is 3 and 'd' is single-byte, so 3 is returned and
  // the cut falls before "cd".
  if (fit == line.size() || CharLength(line, fit) == 2 || last_break == 0) return fit;
  return last_break;
}

// Splits Shift-JIS text into drawn lines: CR (with an LF after it) breaks a
// line; with `wrap` a line longer than `width` breaks after its last space,
// or between two characters where a Japanese line may break.
std::vector<std::string> LayOutLines(Canvas& canvas, const std::string& text, bool wrap, int width) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Because of `<=`, empty text gives one empty line, and a text ending in a break gives a blank
  // last line.
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string paragraph = text.substr(start, end - start);
    // An empty paragraph stays as a blank line, keeping the spacing between paragraphs.
    if (!wrap || paragraph.empty()) {
      lines.push_back(paragraph);
    } else {
      while (!paragraph.empty()) {
        const size_t cut = WrapPoint(canvas, paragraph, width);
        std::string line = paragraph.substr(0, cut);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
        // Spaces left at a cut fall on neither line: they are trimmed off the end of this line and
        // off the start of the next.
        paragraph.erase(0, cut);
        while (!paragraph.empty() && paragraph.front() == ' ') paragraph.erase(0, 1);
      }
    }
    if (end == text.size()) break;
    start = end + 1;
    // CR LF counts as one break; a lone CR or LF also breaks a line.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

// Writes lines inside the box [x, x+w) x [y, y+h) with the given alignment.
void DrawLines(Canvas& canvas, const std::vector<std::string>& lines, int x, int y, int w, int h,
               Align align, bool centre_vertically) {
  const int line_height = canvas.TextHeight("");
  int top = y;
  // With more lines than fit, this goes negative and the text starts above the box, staying
  // centred. One 12-pixel line in a 25-pixel box starts 6 pixels down.
  if (centre_vertically) top = y + (h - line_height * int(lines.size())) / 2;
  // The clear brush keeps text from painting its own background over the fill.
  canvas.SetBrushStyle(BrushStyle::Clear);
  for (const std::string& line : lines) {
    int left = x;
    if (align == Align::Centre) left = x + (w - canvas.TextWidth(line)) / 2;
    if (align == Align::Right) left = x + w - canvas.TextWidth(line);
    canvas.TextOut(left, top, line);
    top += line_height;
  }
  // Leaves the brush solid for the drawing that follows.
  canvas.SetBrushStyle(BrushStyle::Solid);
}

void FillRect(Canvas& canvas, int x, int y, int w, int h, Colour c) {
  canvas.SetBrushStyle(BrushStyle::Solid);
  canvas.SetBrushColour(c);
  canvas.SetPenColour(c);
  canvas.SetPenWidth(1);
  canvas.Rectangle(x, y, x + w, y + h);
}

// A label is drawn on a picture of its own size, over what lies beneath it,
// and copied in: text that runs past its edges is cut off there.
void DrawLabel(Bitmap& screen, const Label& l, int x, int y, const TextShown& shown) {
  // One picture is shared by all labels, resized and overwritten on each call.
  static Bitmap scratch;
  scratch.SetSize(l.width, l.height);
  Canvas& canvas = scratch.canvas();
  // The screen beneath is copied in first, so a transparent label shows the panel behind it.
  canvas.BitBlt(0, 0, l.width, l.height, screen, x, y, RasterOp::Copy);
  if (!l.transparent) FillRect(canvas, 0, 0, l.width, l.height, l.colour);
  canvas.SetFontHeight(l.font_height);
  canvas.SetFontStyle(l.bold);
  canvas.SetFontColour(l.font_colour);
  DrawLines(canvas, LayOutLines(canvas, shown(l.caption), l.word_wrap, l.width), 0, 0, l.width, l.height,
            l.alignment, l.centre_vertically);
  // Copying back only the label's box is what clips any overflowing text.
  screen.canvas().BitBlt(x, y, l.width, l.height, scratch, 0, 0, RasterOp::Copy);
}

// At least one row, even when the height or row height is zero. The shop list's 337/12 gives 28
// rows.
int VisibleRows(const ListBox& list) { return std::max(1, list.height / std::max(1, list.item_height)); }

void DrawList(Canvas& canvas, const ListBox& list, int x, int y, const TextShown& shown) {
  FillRect(canvas, x, y, list.width, list.height, list.colour);
  canvas.SetFontHeight(list.font_height);
  canvas.SetFontStyle(true);
  const int rows = VisibleRows(list);
  for (int r = 0; r < rows; ++r) {
    const int index = list.top_index + r;
    // Drawing stops at the end of the items; a negative top index shows nothing.
    if (index < 0 || index >= int(list.items.size())) break;
    const int row_y = y + r * list.item_height;
    // The highlight is filled before the row's text, so the text lies on top of it.
    if (index == list.item_index) FillRect(canvas, x, row_y, list.width, list.item_height, kListHighlight);
    canvas.SetFontColour(list.font_colour);
    canvas.SetBrushStyle(BrushStyle::Clear);
    // Text is indented 2 pixels and centred in its row.
    canvas.TextOut(x + 2, row_y + (list.item_height - canvas.TextHeight("")) / 2,
                   shown(list.items[size_t(index)]));
    canvas.SetBrushStyle(BrushStyle::Solid);
  }
}

// Where the parts of the open dialog lie in the window.
struct DialogLayout {
  int x, y, w, h;
  int text_y;
  std::vector<std::string> lines;
  int button_y;
  int yes_x, no_x;  // no_x unused for a plain message
};

// Sizes in pixels: text height, button size and the padding around the parts.
constexpr int kDialogText = 12, kDialogButtonW = 84, kDialogButtonH = 24, kDialogPad = 18;

// A 1x1 picture used only to measure text, so a layout needs no screen.
Canvas& MeasuringCanvas() {
  static Bitmap scratch(1, 1);
  return scratch.canvas();
}

DialogLayout LayOutDialog(const Dialog& d, const TextShown& shown) {
  Canvas& canvas = MeasuringCanvas();
  canvas.SetFontHeight(kDialogText);
  canvas.SetFontStyle(true);
  DialogLayout l;
  // The text wraps at the client width less four pads: 600 - 72 = 528 pixels.
  l.lines = LayOutLines(canvas, shown(d.text), true, Form::kClientWidth - 4 * kDialogPad);
  int text_w = 0;
  for (const std::string& line : l.lines) text_w = std::max(text_w, canvas.TextWidth(line));
  const int line_h = canvas.TextHeight("");
  // Two buttons with a 12-pixel gap take 180 pixels; a lone OK takes 84.
  const int buttons_w = d.yes_no ? 2 * kDialogButtonW + 12 : kDialogButtonW;
  // The dialog is at least 240 wide. One 100-pixel line with Yes/No gives max(136, 216, 240) =
  // 240.
  l.w = std::max({text_w + 2 * kDialogPad, buttons_w + 2 * kDialogPad, 240});
  // Stacked as pad, text lines, pad, buttons, pad; so one line of height L gives 78 + L.
  l.h = kDialogPad + line_h * int(l.lines.size()) + kDialogPad + kDialogButtonH + kDialogPad;
  l.x = (Form::kClientWidth - l.w) / 2;
  l.y = (Form::kClientHeight - l.h) / 2;
  l.text_y = l.y + kDialogPad;
  l.button_y = l.y + l.h - kDialogPad - kDialogButtonH;
  // The buttons are centred as a group, and No sits 12 pixels to the right of Yes.
  l.yes_x = l.x + (l.w - buttons_w) / 2;
  l.no_x = l.yes_x + kDialogButtonW + 12;
  return l;
}

bool InButton(int x, int y, int bx, int by) {
  return x >= bx && y >= by && x < bx + kDialogButtonW && y < by + kDialogButtonH;
}

void DrawButton(Canvas& canvas, int x, int y, const std::string& sjis) {
  FillRect(canvas, x, y, kDialogButtonW, kDialogButtonH, kButtonGrey);
  canvas.SetFontHeight(kDialogText);
  canvas.SetFontStyle(true);
  canvas.SetFontColour(kBlack);
  DrawLines(canvas, {sjis}, x, y, kDialogButtonW, kDialogButtonH, Align::Centre, true);
}

void DrawDialog(Canvas& canvas, const Dialog& d, const TextShown& shown) {
  const DialogLayout l = LayOutDialog(d, shown);
  // The shadow is a black copy of the box, 4 pixels down and right, drawn first.
  FillRect(canvas, l.x + 4, l.y + 4, l.w, l.h, kBlack);  // shadow
  FillRect(canvas, l.x, l.y, l.w, l.h, kDialogColour);
  // With the clear brush, the border rectangle draws only its outline over the fill.
  canvas.SetBrushStyle(BrushStyle::Clear);
  canvas.SetPenColour(Rgb(140, 140, 190));
  canvas.Rectangle(l.x, l.y, l.x + l.w, l.y + l.h);
  canvas.SetBrushStyle(BrushStyle::Solid);
  canvas.SetFontHeight(kDialogText);
  canvas.SetFontStyle(true);
  canvas.SetFontColour(kPanelText);
  // The height of 0 has no effect without vertical centring; lines run down from text_y.
  DrawLines(canvas, l.lines, l.x + kDialogPad, l.text_y, l.w - 2 * kDialogPad, 0, Align::Left, false);
  if (d.yes_no) {
    // Converted once and kept for every later dialog.
    static const std::string kYes = Sjis("はい"), kNo = Sjis("いいえ");
    DrawButton(canvas, l.yes_x, l.button_y, shown(kYes));
    DrawButton(canvas, l.no_x, l.button_y, shown(kNo));
  } else {
    DrawButton(canvas, l.yes_x, l.button_y, "OK");
  }
}

}  // namespace

void ListBox::Delete(int index) {
  if (index < 0 || index >= int(items.size())) return;
  items.erase(items.begin() + index);
  // Deleting the selected row clears the selection; deleting a row above it moves the index up so
  // the same item stays selected.
  if (index == item_index) item_index = -1;
  else if (index < item_index) --item_index;
  // Keeps the first shown row at or before the last item, or 0 once the list is empty.
  top_index = std::clamp(top_index, 0, std::max(0, int(items.size()) - 1));
}

Form::Form() {
  Place(cg, "cg", 0, 0, 600, 400);
  Place(bak, "bak", 604, 16, 117, 89, false);
  Place(haikei, "haikei", 616, 4, 117, 89, false);
  Place(bak2, "bak2", 610, 120, 117, 89, false);
  // The three choice images are hit areas only and never draw their picture.
  for (Image* sel : {&sel1, &sel2, &sel3}) sel->draws_picture = false;
  Place(sel1, "sel1", 4, 380, 85, 17);
  Place(sel2, "sel2", 92, 380, 85, 17);
  Place(sel3, "sel3", 180, 380, 85, 17);

  Place(item_box, "item_box", 367, 136, 602, 401, false);
  item_box.colour = kBlack;
  // Children are drawn first to last and hit-tested last to first, so a later child lies on top.
  item_box.children = {&Label8, &item_list, &gold_l, &item_l, &l_btn10, &retry_l, &l_btn13, &l_btn9};

  Place(Label8, "Label8", 4, 4, 225, 25);
  MakeLabel(Label8, "軍用武器ショップ", Rgb(104, 104, 151), kPanelText, 12, Align::Centre, true, false);
  Place(item_list, "item_list", 4, 32, 225, 337);
  item_list.colour = Rgb(25, 25, 25);
  item_list.font_colour = kWhite;
  item_list.font_height = 12;
  item_list.item_height = 12;
  Place(gold_l, "gold_l", 232, 4, 365, 25);
  MakeLabel(gold_l, "", Rgb(21, 21, 30), kPanelText, 12, Align::Right, true, false);
  Place(item_l, "item_l", 232, 32, 365, 329);
  MakeLabel(item_l, "", Rgb(21, 21, 30), kPanelText, 12, Align::Centre, true, true);
  Place(l_btn10, "l_btn10", 128, 372, 101, 25);
  MakeLabel(l_btn10, "USE", kButtonGrey, kBlack, 15, Align::Centre, true, false);
  Place(retry_l, "retry_l", 236, 374, 149, 25);
  MakeLabel(retry_l, "リトライすると、以降スコアランキングには反映されません", kBlack, kButtonGrey, 11,
            Align::Left, false, true);
  retry_l.transparent = true;
  Place(l_btn13, "l_btn13", 384, 372, 113, 25);
  MakeLabel(l_btn13, ">RETRY ", kButtonGrey, kBlack, 12, Align::Centre, true, false);
  Place(l_btn9, "l_btn9", 500, 372, 97, 25);
  MakeLabel(l_btn9, ">OK", kButtonGrey, kBlack, 15, Align::Centre, true, false);
}

std::vector<Label*> Form::Labels() {
  return {&Label8, &gold_l, &item_l, &l_btn10, &retry_l, &l_btn13, &l_btn9};
}

// ---------------------------------------------------------------- input

Control* Form::ControlAt(int x, int y, int* local_x, int* local_y) {
  // When shown, the shop panel is tested before the images it covers.
  if (item_box.visible && Contains(item_box, x, y)) {
    const int px = x - item_box.left, py = y - item_box.top;
    for (auto it = item_box.children.rbegin(); it != item_box.children.rend(); ++it) {
      Control* child = *it;
      if (child->visible && Contains(*child, px, py)) {
        *local_x = px - child->left;
        *local_y = py - child->top;
        return child;
      }
    }
    *local_x = px;
    *local_y = py;
    return &item_box;
  }
  // Tested from the top down: the choice areas over cg.
  for (Control* c : {static_cast<Control*>(&sel3), static_cast<Control*>(&sel2),
                     static_cast<Control*>(&sel1), static_cast<Control*>(&cg)}) {
    if (c->visible && Contains(*c, x, y)) {
      *local_x = x - c->left;
      *local_y = y - c->top;
      return c;
    }
  }
  // Null means the bare window, which the callers hand to the form's own handler.
  return nullptr;
}

void Form::WindowToControl(const Control& c, int x, int y, int* lx, int* ly) const {
  *lx = x - c.left;
  *ly = y - c.top;
  // Panel children are placed relative to the panel, so its offset is also taken off. With the
  // panel at (367,136) and item_list at (4,32), window point (380,180) maps to (9,12).
  if (std::find(item_box.children.begin(), item_box.children.end(), &c) != item_box.children.end()) {
    *lx -= item_box.left;
    *ly -= item_box.top;
  }
}

void Form::MouseDown(MouseButton button, int x, int y) {
  pointer_x_ = x;
  pointer_y_ = y;
  // Only the left button clicks dialog buttons; no press reaches a control while the dialog is
  // open.
  if (dialog.open) {
    if (button == MouseButton::Left) DialogMouseDown(x, y);
    return;
  }
  int lx = 0, ly = 0;
  // While any button is held, a further press goes to the captured control, not to what lies under
  // the pointer.
  Control* target = capture_ ? capture_ : ControlAt(x, y, &lx, &ly);
  if (capture_) WindowToControl(*capture_, x, y, &lx, &ly);
  if (!target) {
    if (OnMouseDown) OnMouseDown(button, x, y);
    return;
  }
  capture_ = target;
  held_buttons_ |= ButtonBit(button);
  if (target == &item_list) {
    // The clicked row is selected before the handler runs, so the handler sees the new item_index.
    // With ly 30, row height 12 and top 0, row 2 is chosen; a click below the last item changes
    // nothing.
    const int row = item_list.top_index + ly / std::max(1, item_list.item_height);
    if (row >= 0 && row < int(item_list.items.size())) item_list.item_index = row;
  }
  if (target->OnMouseDown) target->OnMouseDown(button, lx, ly);
}

void Form::MouseUp(MouseButton button, int x, int y) {
  pointer_x_ = x;
  pointer_y_ = y;
  if (dialog.open) return;
  Control* target = capture_;
  int lx = 0, ly = 0;
  if (target) {
    WindowToControl(*target, x, y, &lx, &ly);
    held_buttons_ &= ~ButtonBit(button);
    // Capture ends only once every held button is up.
    if (held_buttons_ == 0) capture_ = nullptr;
  } else {
    // With no capture, the release goes to what lies under the pointer, even if the press began
    // elsewhere.
    target = ControlAt(x, y, &lx, &ly);
  }
  if (target && target->OnMouseUp) target->OnMouseUp(button, lx, ly);
}

void Form::MouseMove(int x, int y) {
  pointer_x_ = x;
  pointer_y_ = y;
  if (dialog.open) return;
  int lx = 0, ly = 0;
  Control* target = capture_;
  if (target) {
    // A captured control keeps getting moves outside its bounds, with coordinates that may be
    // negative or past its size.
    WindowToControl(*target, x, y, &lx, &ly);
  } else {
    target = ControlAt(x, y, &lx, &ly);
  }
  if (target && target->OnMouseMove) target->OnMouseMove(lx, ly);
}

bool Form::Held(MouseButton button) const { return (held_buttons_ & ButtonBit(button)) != 0; }

void Form::OpenDialog(const std::string& sjis_text, bool yes_no) {
  // The answer starts at 0, pending, until a key, a click or the host sets it.
  dialog = Dialog{true, yes_no, sjis_text, 0};
  Control* target = capture_;
  // Capture is saved and then cleared before the release handlers run, so they see no held
  // buttons.
  const int held = held_buttons_;
  capture_ = nullptr;
  held_buttons_ = 0;
  if (!target || !target->OnMouseUp) return;
  int lx = 0, ly = 0;
  // The release is reported at the last known pointer position.
  WindowToControl(*target, pointer_x_, pointer_y_, &lx, &ly);
  for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle})
    if (held & ButtonBit(b)) target->OnMouseUp(b, lx, ly);
}

void Form::KeyDown(int vk) {
  if (dialog.open) {
    // Return answers yes or OK and Escape answers no; other keys are ignored while the dialog is
    // open.
    if (vk == vk::kReturn) dialog.answer = 1;
    if (vk == vk::kEscape) dialog.answer = 2;
    return;
  }
  // The form's handler sees every key before the list, whether or not the shop is shown.
  if (OnKeyDown) OnKeyDown(vk);
  if (!item_box.visible) return;
  ListBox& list = item_list;
  // The list's handler runs before the key moves the selection, so it sees the old item_index.
  if (list.OnKeyDown) list.OnKeyDown(vk);
  const int count = int(list.items.size());
  if (count == 0) return;
  int index = list.item_index;
  switch (vk) {
    // From no selection (-1), both Up and Down select the first row.
    case vk::kUp: index = std::max(index - 1, 0); break;
    case vk::kDown: index = std::min(index + 1, count - 1); break;
    case vk::kHome: index = 0; break;
    case vk::kEnd: index = count - 1; break;
    default: return;
  }
  list.item_index = index;
  const int rows = VisibleRows(list);
  // Scrolls just enough to show the selection. With 28 rows, top 0 and index 30, the top becomes
  // 3.
  if (index < list.top_index) list.top_index = index;
  if (index >= list.top_index + rows) list.top_index = index - rows + 1;
}

void Form::KeyUp(int vk) {
  if (dialog.open) return;
  if (OnKeyUp) OnKeyUp(vk);
  if (item_box.visible && item_list.OnKeyUp) item_list.OnKeyUp(vk);
}

void Form::DialogMouseDown(int x, int y) {
  // The layout is the same one drawn, so clicks hit the buttons where they appear.
  const DialogLayout l = LayOutDialog(dialog, shown);
  // Yes or OK is tested first; No exists only in a Yes/No dialog.
  if (InButton(x, y, l.yes_x, l.button_y)) dialog.answer = 1;
  else if (dialog.yes_no && InButton(x, y, l.no_x, l.button_y)) dialog.answer = 2;
}

// ---------------------------------------------------------------- drawing

void Form::Compose(Bitmap& screen) {
  // The screen is sized and cleared to black on every call, so nothing from the last frame
  // remains.
  screen.SetSize(kClientWidth, kClientHeight);
  Canvas& canvas = screen.canvas();
  FillRect(canvas, 0, 0, kClientWidth, kClientHeight, kBlack);
  // Of the images, only cg and the choice areas are drawn; bak, haikei and bak2 are never shown.
  for (Image* image : {&cg, &sel1, &sel2, &sel3})
    if (image->visible && image->draws_picture)
      canvas.BitBlt(image->left, image->top, image->width, image->height, image->picture, 0, 0, RasterOp::Copy);
  if (item_box.visible) {
    const int px = item_box.left, py = item_box.top;
    FillRect(canvas, px, py, item_box.width, item_box.height, item_box.colour);
    for (Control* child : item_box.children) {
      if (!child->visible) continue;
      // Labels draw through the whole screen, since each copies what lies beneath it; lists draw
      // straight onto the canvas.
      if (auto* label = dynamic_cast<Label*>(child)) DrawLabel(screen, *label, px + label->left, py + label->top, shown);
      if (auto* list = dynamic_cast<ListBox*>(child)) DrawList(canvas, *list, px + list->left, py + list->top, shown);
    }
  }
  // The dialog is drawn last, over everything else.
  if (dialog.open) DrawDialog(canvas, dialog, shown);
}

void Form::Close() {
  // Only the first call runs OnClose; later calls do nothing.
  if (closed_) return;
  closed_ = true;
  if (OnClose) OnClose();
}

}  // namespace kv
