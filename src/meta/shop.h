/*
 * Declares the shop operations, each taking the Game by reference; Game and Label are only
 * forward-declared here.
 */
#pragma once
#include <string>

namespace kv {

struct Game;
struct Label;

void OpenShop(Game& g);
void CloseShop(Game& g);
void AddShopEntry(Game& g, const std::string& text);
void ShowShopDetails(Game& g);
void BuySelected(Game& g);
void UseUpItem(Game& g, int id);
void HighlightLabelButton(Game& g, Label& sender);
void ClearLabelButtons(Game& g);

}  // namespace kv
