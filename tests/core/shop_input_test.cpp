#include <gtest/gtest.h>

#include "core/input.h"
#include "meta/shop.h"
#include "platform/files/text.h"
#include "support/test_game.h"

namespace kv {
namespace {

using test::TestGame;

// The shop between missions, used as a player would: Enter on the result
// screen, the list by keys and mouse, and the panel's buttons.
class ShopInput : public ::testing::Test {
 protected:
  ShopInput() {
    Game& g = t.g();
    g.ScreenMode = 1;
    g.InMission = false;
    g.my.Mission = 1;
    g.my.Money = 5000;
    FormKeyDown(g, vk::kReturn);
  }
  void Click(const Control& c) {
    const int x = g().form.item_box.left + c.left + c.width / 2;
    const int y = g().form.item_box.top + c.top + c.height / 2;
    g().form.MouseDown(MouseButton::Left, x, y);
    g().form.MouseUp(MouseButton::Left, x, y);
  }
  void Key(int key) {
    g().form.KeyDown(key);
    g().form.KeyUp(key);
  }
  Game& g() { return t.g(); }
  TestGame t;
};

TEST_F(ShopInput, EnterOnTheResultScreenOpensTheShop) {
  EXPECT_TRUE(g().form.item_box.visible);
  EXPECT_EQ(ToUtf8(g().form.l_btn10.caption), "買う");
  EXPECT_FALSE(g().form.item_list.items.empty());
}

TEST_F(ShopInput, DownKeysWalkTheListAndShowDetails) {
  Key(vk::kDown);  // the first entry: the guns' heading
  EXPECT_EQ(g().form.item_list.item_index, 0);
  EXPECT_EQ(g().ShopSelection, 0);
  EXPECT_TRUE(g().form.item_l.caption.empty());
  Key(vk::kDown);
  const std::string entry = g().form.item_list.items[1];
  EXPECT_EQ(g().items[g().ShopSelection].name, entry);
  EXPECT_NE(g().form.item_l.caption.find(entry), std::string::npos);
  // Keys in the shop do not reach the game: Z opens no menu.
  Key(90);
  EXPECT_EQ(g().ChoiceOpen, 0);
}

TEST_F(ShopInput, BuyWithTheMouseThenGoOnWithOk) {
  ListBox& list = g().form.item_list;
  int row = -1;
  for (int i = 0; i < int(list.items.size()); ++i)
    if (list.items[i] == Sjis("AID")) row = i;
  ASSERT_GE(row, 0);
  const int y = g().form.item_box.top + list.top + row * list.item_height + list.item_height / 2;
  g().form.MouseDown(MouseButton::Left, list.left + 10, y);
  g().form.MouseUp(MouseButton::Left, list.left + 10, y);
  EXPECT_EQ(g().ShopSelection, 8);
  const int owned = g().my.items_owned[8];
  Click(g().form.l_btn10);
  EXPECT_EQ(g().my.items_owned[8], owned + 1);
  EXPECT_EQ(g().my.Money, 5000 - 400);
  Click(g().form.l_btn9);
  EXPECT_FALSE(g().form.item_box.visible);
  EXPECT_EQ(g().my.Mission, 2);
  EXPECT_TRUE(g().InMission);
}

TEST_F(ShopInput, RetryButtonReplaysTheMissionUnranked) {
  g().my.TotalScore = 999;
  Click(g().form.l_btn13);
  EXPECT_FALSE(g().form.item_box.visible);
  EXPECT_EQ(g().my.Mission, 1);
  EXPECT_EQ(g().my.RetryFlag, 1);
  EXPECT_EQ(g().my.TotalScore, 0);
}

// A battlefield click while the panel shows counts as ">OK".
TEST_F(ShopInput, BattlefieldClickWhileTheShopIsOpenLeavesIt) {
  ClickAction(g(), 10, 10, false);
  EXPECT_FALSE(g().form.item_box.visible);
  EXPECT_EQ(g().my.Mission, 2);
}

}  // namespace
}  // namespace kv
