/*
 * Tests the shop screen through the game state. OpenShop fills the item list with headings and the
 * items the mission and stock allow. Select picks an entry and calls ShowShopDetails as a click
 * would, and BuySelected charges for it. RetryFromShop and GoOnFromShop leave the shop. UseUpItem
 * spends an owned item and logs it, and the label-button calls recolour the buttons under the
 * pointer. Every test starts from a fresh fixture with the kind and item tables loaded.
 */
#include "meta/shop.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/data_tables.h"
#include "core/screen_flow.h"
#include "meta/message_log.h"
#include "platform/files/text.h"
#include "support/test_game.h"

namespace kv {
namespace {

class ShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitKindTable(g);
    InitItemTable(g);
    // The used-up test's timer ends this wait, either by ReleaseClickWait or by setting click_wait
    // to -1.
    g.click_wait = 1;
  }

  std::vector<std::string> Entries() {
    std::vector<std::string> texts;
    // Items are converted to UTF-8 so tests can compare them with plain UTF-8 literals.
    for (const std::string& e : g.form.item_list.items) texts.push_back(ToUtf8(e));
    return texts;
  }

  // Selects an entry as a click in the list does.
  void Select(const char* utf8) {
    // ASSERT_NE only returns from this helper, which must therefore return void. The index stored
    // is the entry's position in the list.
    const std::vector<std::string> texts = Entries();
    auto found = std::find(texts.begin(), texts.end(), utf8);
    ASSERT_NE(found, texts.end()) << utf8;
    g.form.item_list.item_index = int(found - texts.begin());
    ShowShopDetails(g);
  }

  test::TestGame t{false};
  // Declared after t, so it binds to the game only once t is built.
  Game& g = t.g();
};

TEST_F(ShopTest, OffersByMissionAndStock) {
  struct Case {
    int mission;
    int owned_ak47, owned_p220_ammo;
    std::vector<std::string> entries;
  };
  // Mission 0 with nothing owned offers the AK-47. Mission 1 with one AK-47 and ten P220 rounds
  // drops both from the list and adds the RPG-7 and PK with their ammunition.
  const Case cases[] = {
      {0, 0, 0,
       {"――   銃   ――", "P220", "AK-47", "M700", "――  弾薬  ――", "P220用弾薬", "AK-47用弾倉",
        "M700用弾倉", "―― その他 ――", "手榴弾", "AID"}},
      {1, 1, 10,
       {"――   銃   ――", "P220", "M700", "RPG-7", "PK", "――  弾薬  ――", "AK-47用弾倉",
        "M700用弾倉", "RPG-7用擲弾", "PK用弾薬リンク", "―― その他 ――", "手榴弾", "AID"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mission);
    g.my.Mission = c.mission;
    g.my.items_owned[1] = c.owned_ak47;
    g.my.items_owned[10] = c.owned_p220_ammo;
    g.my.Money = 1234;
    // A stale index of 3 shows that OpenShop resets the selection to -1.
    g.form.item_list.item_index = 3;
    OpenShop(g);
    EXPECT_EQ(Entries(), c.entries);
    EXPECT_EQ(g.form.item_list.item_index, -1);
    EXPECT_TRUE(g.form.item_box.visible);
    EXPECT_EQ(g.form.item_box.left, 0);
    EXPECT_EQ(g.form.gold_l.caption, Sjis("所持金: 1234＄"));
    EXPECT_EQ(g.form.l_btn10.caption, Sjis("買う"));
    EXPECT_EQ(g.form.item_l.caption, "");
  }
}

TEST_F(ShopTest, BuysAtExactlyThePrice) {
  struct Case {
    int money;
    bool bought;
  };
  // 600 is the P220's price. With 600 money the purchase goes through and leaves 0. With 599 it is
  // refused with no.wav and the money is unchanged. The details caption shows the owned count
  // either way.
  for (const Case c : {Case{600, true}, Case{599, false}}) {
    SCOPED_TRACE(c.money);
    g.my.items_owned[9] = 0;
    g.my.Money = c.money;
    OpenShop(g);
    Select("P220");
    g.sound.Forget();
    BuySelected(g);
    EXPECT_EQ(g.sound.Requested("buy.wav"), c.bought);
    EXPECT_EQ(g.sound.Requested("no.wav"), !c.bought);
    EXPECT_EQ(g.my.Money, c.bought ? 0 : c.money);
    EXPECT_EQ(g.my.items_owned[9], c.bought ? 1 : 0);
    const std::string owned = c.bought ? "1" : "0";
    EXPECT_EQ(g.form.item_l.caption,
              Sjis("P220\r(所持: " + owned + "個)\r\rSIG ザウエル P220\r\r値段: 600＄"));
  }
}

// Buying a tenth round of item 10 for 50 takes 1000 to 950. It also drops the entry from the list
// and clears ShopSelection to -1.
TEST_F(ShopTest, TenthCopyLeavesTheShop) {
  g.my.items_owned[10] = 9;
  g.my.Money = 1000;
  OpenShop(g);
  Select("P220用弾薬");
  BuySelected(g);
  EXPECT_EQ(g.my.items_owned[10], 10);
  EXPECT_EQ(g.my.Money, 950);
  EXPECT_EQ(g.ShopSelection, -1);
  std::vector<std::string> entries = Entries();
  EXPECT_EQ(std::count(entries.begin(), entries.end(), "P220用弾薬"), 0);

  // Whatever the list now points at, the removed item is not sold again.
  BuySelected(g);
  EXPECT_EQ(g.my.Money, 950);
  OpenShop(g);
  entries = Entries();
  EXPECT_EQ(std::count(entries.begin(), entries.end(), "P220用弾薬"), 0);
}

TEST_F(ShopTest, SelectionSoundOnlyOnAChange) {
  OpenShop(g);
  g.sound.Forget();
  Select("M700");
  EXPECT_TRUE(g.sound.Requested("key2.wav"));
  g.sound.Forget();
  Select("M700");
  EXPECT_FALSE(g.sound.Requested("key2.wav"));
  Select("AID");
  EXPECT_TRUE(g.sound.Requested("key2.wav"));
  // ShopSelection holds the item number, not the list position: AID is item 8 but the eleventh
  // entry.
  EXPECT_EQ(g.ShopSelection, 8);
}

// A heading clears the selection to 0 and the caption. Buying then spends nothing and plays
// neither sound.
TEST_F(ShopTest, HeadingShowsNothingAndCannotBeBought) {
  g.my.Money = 100000;
  OpenShop(g);
  Select("AID");
  Select("――  弾薬  ――");
  EXPECT_EQ(g.ShopSelection, 0);
  EXPECT_EQ(g.form.item_l.caption, "");
  g.sound.Forget();
  BuySelected(g);
  EXPECT_EQ(g.my.Money, 100000);
  EXPECT_FALSE(g.sound.Requested("buy.wav"));
  EXPECT_FALSE(g.sound.Requested("no.wav"));
}

// Retry keeps mission 2 but zeroes the score, while OK below advances from mission 1 to 2 and
// keeps the score.
TEST_F(ShopTest, RetryKeepsTheMissionAndZeroesTheScore) {
  g.my.Mission = 2;
  g.my.TotalScore = 5000;
  OpenShop(g);
  g.sound.Forget();
  RetryFromShop(g);
  EXPECT_EQ(g.my.Mission, 2);
  EXPECT_EQ(g.my.TotalScore, 0);
  EXPECT_EQ(g.my.RetryFlag, 1);
  EXPECT_FALSE(g.form.item_box.visible);
  EXPECT_TRUE(g.sound.Requested("back.wav"));
  EXPECT_TRUE(g.InMission);
}

TEST_F(ShopTest, OkGoesOnToTheNextMission) {
  g.my.Mission = 1;
  g.my.TotalScore = 5000;
  OpenShop(g);
  GoOnFromShop(g);
  EXPECT_EQ(g.my.Mission, 2);
  EXPECT_EQ(g.my.TotalScore, 5000);
  EXPECT_FALSE(g.form.item_box.visible);
  EXPECT_TRUE(g.InMission);
}

TEST_F(ShopTest, UsedUpItemIsReportedInRedAndWaits) {
  g.my.items_owned[8] = 2;
  int ticks = 0;
  // ReleaseClickWait on the second tick makes UseUpItem return after exactly two ticks.
  t.form().Timer1.OnTimer = [&] {
    if (++ticks == 2) ReleaseClickWait(g);
    if (ticks > 100) g.click_wait = -1;  // never hang the suite
  };
  UseUpItem(g, 8);
  EXPECT_EQ(g.my.items_owned[8], 1);
  EXPECT_TRUE(g.sound.Requested("broke.wav"));
  EXPECT_EQ(g.message_log[0].text, Sjis("【AID】が壊れてしまった....!(残:1個)"));
  EXPECT_EQ(g.message_log[0].color, 307);
  EXPECT_EQ(ticks, 2);

  // With none owned, nothing is spent and no sound plays.
  g.my.items_owned[8] = 0;
  g.sound.Forget();
  UseUpItem(g, 8);
  EXPECT_EQ(g.my.items_owned[8], 0);
  EXPECT_FALSE(g.sound.Requested("broke.wav"));
}

TEST_F(ShopTest, PointerLightsOnlyTheLabelButtonUnderIt) {
  Form& f = g.form;
  const Colour caption_plate = f.Label8.colour;
  // Only the last button highlighted stays at 192 grey; the earlier one falls back to 128, and
  // Label8 is not a button so it keeps its colour.
  HighlightLabelButton(g, f.l_btn9);
  HighlightLabelButton(g, f.l_btn13);
  EXPECT_EQ(f.l_btn13.colour, Rgb(192, 192, 192));
  EXPECT_EQ(f.l_btn9.colour, Rgb(128, 128, 128));
  EXPECT_EQ(f.l_btn10.colour, Rgb(128, 128, 128));
  EXPECT_EQ(f.Label8.colour, caption_plate);
  ClearLabelButtons(g);
  EXPECT_EQ(f.l_btn13.colour, Rgb(128, 128, 128));
}

}  // namespace
}  // namespace kv
