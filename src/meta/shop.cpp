/*
 * Runs the in-game shop. Opening it fills the list box from a fixed offer table. Selecting an
 * entry shows that item and remembers its id in g.ShopSelection, and buying spends money and
 * raises the owned count of that remembered id. Entries are matched to items by their displayed
 * text, and an item owned kStockLimit times is left out of the list or removed from it. The file
 * also uses up an item with a red log line and a click wait, and colours the label buttons whose
 * names start with l_btn.
 */
#include "meta/shop.h"

#include <string_view>

#include "base/game.h"
#include "base/game_texts.h"
#include "meta/message_log.h"
#include "platform/files/text.h"
#include "sound/sound.h"

namespace kv {

namespace {

// No more than this many of one item: the entry leaves the shop.
constexpr int kStockLimit = 10;
constexpr Colour kButtonColour = kGray;
constexpr Colour kButtonLit = kSilver;
constexpr std::string_view kButtonPrefix = "l_btn";

// The shop's entries in order. Weapons leave the list once owned; the
// RPG-7 and the PK with their ammunition arrive after the first mission.
struct ShopOffer {
  const char* text;  // an item's name, or empty for a heading
  int id;            // 0: a heading
  // Read only when id is 0; item entries carry Tx::kCount here.
  Tx heading;
  // Hides the entry as soon as items_owned[id] is non-zero.
  bool only_unowned;
  bool after_first_mission;
};

constexpr ShopOffer kShopOffers[] = {
    {"", 0, Tx::kShopGuns, false, false},
    {"P220", 9, Tx::kCount, true, false},
    {"AK-47", 1, Tx::kCount, true, false},
    {"M700", 2, Tx::kCount, true, false},
    {"RPG-7", 3, Tx::kCount, true, true},
    {"PK", 11, Tx::kCount, true, true},
    {"", 0, Tx::kShopAmmunition, false, false},
    {"P220用弾薬", 10, Tx::kCount, false, false},
    {"AK-47用弾倉", 4, Tx::kCount, false, false},
    {"M700用弾倉", 5, Tx::kCount, false, false},
    {"RPG-7用擲弾", 6, Tx::kCount, false, true},
    {"PK用弾薬リンク", 12, Tx::kCount, false, true},
    {"", 0, Tx::kShopOthers, false, false},
    {"手榴弾", 7, Tx::kCount, false, false},
    {"AID", 8, Tx::kCount, false, false},
};

bool Offered(const Game& g, const ShopOffer& offer) {
  if (offer.after_first_mission && g.my.Mission < 1) return false;
  if (offer.only_unowned && g.my.items_owned[offer.id] != 0) return false;
  return true;
}

// The item id named exactly `text`, the last of several; 0 for none.
int ItemNamed(const Game& g, const std::string& text, bool skip_unnamed) {
  // Scans every id and keeps overwriting, so the highest matching id wins; a text that names no
  // item gives 0.
  int found = 0;
  for (int id = 0; id < kItemCount; ++id) {
    if (skip_unnamed && g.items[id].name.empty()) continue;
    if (g.items[id].name == text) found = id;
  }
  return found;
}

void ShowMoney(Game& g) {
  g.form.gold_l.caption = Filled(GameText(Tx::kShopMoney), {std::to_string(g.my.Money)});
}

std::string ItemDetails(const Game& g, int id) {
  const titem& item = g.items[id];
  return Filled(GameText(Tx::kShopDetails), {item.name, std::to_string(g.my.items_owned[id]),
                                             item.description, std::to_string(item.price)});
}

// A negative or past-the-end index counts as no selection.
bool HasSelection(const ListBox& list) {
  return list.item_index >= 0 && list.item_index < int(list.items.size());
}

bool IsLabelButton(const Label& label) { return label.name.starts_with(kButtonPrefix); }


}  // namespace

void CloseShop(Game& g) {
  PlayWave(g, 0, "back.wav");
  g.form.item_box.visible = false;
}

// Rebuilds the list from scratch each time, so changes in ownership or in missions since the last
// visit show up.
void OpenShop(Game& g) {
  Form& f = g.form;
  f.item_box.left = 0;
  f.item_box.top = 0;
  f.item_box.visible = true;
  f.l_btn10.caption = GameText(Tx::kShopBuy);
  f.item_l.caption.clear();
  ShowMoney(g);
  f.item_list.Clear();
  for (const ShopOffer& offer : kShopOffers) {
    // Every entry, headings included, still has to pass the stock check in AddShopEntry.
    if (Offered(g, offer)) AddShopEntry(g, offer.id == 0 ? GameText(offer.heading) : Sjis(offer.text));
  }
}

void AddShopEntry(Game& g, const std::string& text) {
  // A heading names no item, so it looks up id 0 and appears unless items_owned[0] has reached the
  // limit; for example, AK-47 magazines (id 4) owned 10 times are left out.
  if (g.my.items_owned[ItemNamed(g, text, false)] < kStockLimit) {
    g.form.item_list.items.push_back(text);
  }
}

void ShowShopDetails(Game& g) {
  const ListBox& list = g.form.item_list;
  if (!HasSelection(list)) return;
  // With skip_unnamed set, a heading's text cannot match items with empty names; it falls to 0
  // like any text that names nothing.
  const int id = ItemNamed(g, list.items[list.item_index], true);
  // The sound plays only when the selected item changes.
  if (id != g.ShopSelection) PlayWave(g, 0, "key2.wav");
  g.ShopSelection = id;
  ShowMoney(g);
  // A heading has no item behind it and shows nothing.
  g.form.item_l.caption = g.items[id].name.empty() ? std::string() : ItemDetails(g, id);
}

void BuySelected(Game& g) {
  ListBox& list = g.form.item_list;
  if (!HasSelection(list) || list.items[list.item_index].empty()) return;
  // Buys the item remembered by the last ShowShopDetails call, not one looked up again from the
  // list text.
  const int id = g.ShopSelection;
  // ShopSelection is -1 after an entry has been removed, and this refuses it until another entry
  // is selected.
  if (id < 0 || id >= kItemCount || g.items[id].name.empty()) return;
  if (g.items[id].price > g.my.Money) {
    PlayWave(g, 0, "no.wav");
    return;
  }
  PlayWave(g, 0, "buy.wav");
  g.my.Money -= g.items[id].price;
  g.my.items_owned[id] += 1;
  // Refreshes the owned count and the money shown after the purchase.
  ShowShopDetails(g);
  if (g.my.items_owned[id] >= kStockLimit) {
    // At the limit, the entry leaves the list and the selection is cleared, so the next buy does
    // nothing until another entry is chosen.
    list.Delete(list.item_index);
    g.ShopSelection = -1;
  }
}

// Does nothing when none is owned; the message shows the count left after the decrement, and the
// click wait holds the game until the player clicks.
void UseUpItem(Game& g, int id) {
  if (g.my.items_owned[id] < 1) return;
  g.my.items_owned[id] -= 1;
  PlayWave(g, 3, "broke.wav");
  AddColorLogLine(g,
                  Filled(GameText(Tx::kItemBroke), {g.items[id].name, std::to_string(g.my.items_owned[id])}),
                  "red");
  WaitForClick(g);
}

// Every button is reset first, so only the sender is lit afterwards.
void HighlightLabelButton(Game& g, Label& sender) {
  ClearLabelButtons(g);
  sender.colour = kButtonLit;
}

// Label buttons are told apart from other labels only by the l_btn prefix of their names.
void ClearLabelButtons(Game& g) {
  for (Label* label : g.form.Labels()) {
    if (IsLabelButton(*label)) label->colour = kButtonColour;
  }
}

}  // namespace kv
