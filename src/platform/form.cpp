/*
 * Default event handling for the form: mouse-down and key events go to their optional callbacks,
 * the rest are ignored, and Close runs OnClose once.
 */
#include "platform/form.h"
namespace kv {
void ListBox::Delete(int index) {
  // Out-of-range indexes are ignored, so items stays unchanged.
  if (index < 0 || index >= int(items.size())) return;
  items.erase(items.begin() + index);
}
Form::Form() {}
std::vector<Label*> Form::Labels() { return {&Label8, &gold_l, &item_l, &l_btn10, &retry_l, &l_btn13, &l_btn9}; }
void Form::MouseDown(MouseButton button, int x, int y) { if (OnMouseDown) OnMouseDown(button, x, y); }
void Form::MouseUp(MouseButton, int, int) {}
void Form::MouseMove(int, int) {}
void Form::KeyDown(int vk) { if (OnKeyDown) OnKeyDown(vk); }
void Form::KeyUp(int vk) { if (OnKeyUp) OnKeyUp(vk); }
void Form::Compose(Bitmap& screen) { screen.SetSize(kClientWidth, kClientHeight); }
// OnClose runs at most once, however often Close is called.
void Form::Close() { if (closed_) return; closed_ = true; if (OnClose) OnClose(); }
Control* Form::ControlAt(int, int, int*, int*) { return nullptr; }
// Example: a control at left 10, top 20 turns window point (15, 25) into (5, 5).
void Form::WindowToControl(const Control& c, int x, int y, int* lx, int* ly) const { *lx = x - c.left; *ly = y - c.top; }
void Form::DialogMouseDown(int, int) {}
}  // namespace kv
