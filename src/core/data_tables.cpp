// Placeholder until this part is built.
#include "core/data_tables.h"
#include "core/game.h"

namespace kv {

void InitKindTable(Game&) {}
void InitItemTable(Game&) {}

}  // namespace kv
