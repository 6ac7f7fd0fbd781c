#include "platform/canvas.h"
#include "platform/bitmap.h"
namespace kv {
struct CanvasState { Colour pen = kBlack, brush = kWhite, font = kBlack; int pen_width = 1; BrushStyle style = BrushStyle::Solid; };
Canvas::Canvas(Bitmap& target) : target_(target), state_(new CanvasState) {}
Canvas::~Canvas() = default;
void Canvas::SetPenColour(Colour c) { state_->pen = c; }
Colour Canvas::PenColour() const { return state_->pen; }
void Canvas::SetPenWidth(int width) { if (width >= 0) state_->pen_width = width; }
int Canvas::PenWidth() const { return state_->pen_width; }
void Canvas::SetBrushColour(Colour c) { state_->brush = c; }
Colour Canvas::BrushColour() const { return state_->brush; }
void Canvas::SetBrushStyle(BrushStyle style) { state_->style = style; }
BrushStyle Canvas::GetBrushStyle() const { return state_->style; }
void Canvas::SetFontName(const std::string&) {}
void Canvas::SetFontSize(int) {}
void Canvas::SetFontHeight(int) {}
void Canvas::SetFontStyle(bool, bool) {}
void Canvas::SetFontColour(Colour c) { state_->font = c; }
Colour Canvas::FontColour() const { return state_->font; }
void Canvas::MoveTo(int, int) {}
void Canvas::LineTo(int, int) {}
void Canvas::Rectangle(int, int, int, int) {}
void Canvas::Ellipse(int, int, int, int) {}
void Canvas::TextOut(int, int, const std::string&) {}
int Canvas::TextWidth(const std::string& s) { return int(s.size()) * 8; }
int Canvas::TextHeight(const std::string&) { return 15; }
void Canvas::CopyRect(int, int, int, int, const Bitmap&, int, int, int, int) {}
void Canvas::BitBlt(int, int, int, int, const Bitmap&, int, int, RasterOp) {}
void Canvas::Draw(int, int, const Bitmap&) {}
void Canvas::StretchDraw(int, int, int, int, const Bitmap&) {}
}  // namespace kv
