// Placeholder until this part is built.
#include "core/main_window.h"
#include "core/game.h"

namespace kv {

void BindHandlers(Game&) {}
bool FormCreate(Game&, std::string*) { return false; }
void FormClose(Game&) {}
void FormDestroy(Game&) {}
void LoadFullPicture(Game&, const std::string&) {}

}  // namespace kv
