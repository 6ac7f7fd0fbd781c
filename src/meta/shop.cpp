// Placeholder until this part is built.
#include "meta/shop.h"
#include "core/game.h"

namespace kv {

void OpenShop(Game&) {}
void AddShopEntry(Game&, const std::string&) {}
void ShowShopDetails(Game&) {}
void BuySelected(Game&) {}
void LeaveShop(Game&) {}
void RetryMission(Game&) {}
void UseUpItem(Game&, int) {}
void HighlightLabelButton(Game&, Label&) {}
void ClearLabelButtons(Game&) {}

}  // namespace kv
