/*
 * Declares the handlers that the main window binds to the form's key events and to the mouse
 * events of the picture and the three labels.
 */
#pragma once
#include "platform/host/form.h"

namespace kv {

struct Game;

void ClickAction(Game& g, int x, int y, bool right);
void cgMouseDown(Game& g, MouseButton button, int x, int y);
void cgMouseUp(Game& g, MouseButton button, int x, int y);
void cgMouseMove(Game& g, int x, int y);
void selMouseDown(Game& g, int label, MouseButton button, int x, int y);
void selMouseMove(Game& g, int label, int x, int y);
void FormKeyDown(Game& g, int key);

}  // namespace kv
