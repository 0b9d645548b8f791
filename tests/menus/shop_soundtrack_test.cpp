// The soundtrack cell: its preview of the theme song, and the link that sells the album
// through the browser or the platform's store sheet.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/music_manager.h"
#include "engine/audio/audio.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/scene/transform.h"
#include "engine/scene/value.h"
#include "engine/services/device.h"
#include "engine/services/url_opener.h"
#include "tests/menus/shop_fixture.h"

namespace quop::testing {
namespace {

using shop::shopState;

// Where each preview started in the theme song, in order.
std::vector<double> previewStarts() {
  std::vector<double> out;
  for (const auto& r : audio().records(AudioRecord::Kind::PlayStream)) out.push_back(r.seconds);
  return out;
}

size_t fadeOutsOf(double seconds) {
  size_t n = 0;
  for (const auto& r : audio().records(AudioRecord::Kind::FadeOut))
    if (std::abs(r.seconds - seconds) < 1e-9) ++n;
  return n;
}

TEST_F(ShopTest, TheSoundtrackCellPlaysASegmentAndBackFadesItOut) {
  startGame();
  openShop();
  shop::ItemContainer& disc = cell(1);
  ASSERT_TRUE(disc.animeOst);
  EXPECT_FALSE(disc.discTurning());  // the landing's selection starts no preview
  EXPECT_FALSE(MusicManager::previewRunning());
  audio().clearRecords();
  std::set<double> starts;
  for (int i = 0; i < 12; ++i) {
    choose(1);  // chosen again while it plays: a segment chosen anew
    stepN(3);
    ASSERT_EQ(previewStarts().size(), static_cast<size_t>(i + 1));
    starts.insert(previewStarts().back());
  }
  EXPECT_EQ(starts, (std::set<double>{8, 63}));
  EXPECT_TRUE(MusicManager::previewRunning());
  EXPECT_TRUE(disc.discTurning());
  const double angle = disc.animeOst->transform()->rotation();
  stepN(2);
  const double turned = std::remainder(disc.animeOst->transform()->rotation() - angle, 2 * M_PI);
  EXPECT_NEAR(turned, 2 * 30 * FIXED_UPDATE_INTERVAL, 1e-9);  // 30 rad/s

  // The shop tab hides the disc while the preview plays on.
  ui().shopTab->press();
  EXPECT_FALSE(shown(*disc.animeOst));
  EXPECT_TRUE(MusicManager::previewRunning());
  ui().coinsTab->press();
  EXPECT_TRUE(shown(*disc.animeOst));

  // Back fades it out over 1.5 s; its end stops the disc.
  ui().backButton->press();
  stepN(2);
  EXPECT_EQ(fadeOutsOf(MusicManager::PREVIEW_FADE_SECONDS), 1u);
  stepN(120);
  EXPECT_FALSE(MusicManager::previewRunning());
  EXPECT_FALSE(disc.discTurning());
}

TEST_F(ShopTest, ASegmentRunsOutByItselfAndStopsTheDisc) {
  startGame();
  openShop();
  choose(1);
  const double seconds = previewStarts().back() == 8 ? 19 : 22;
  stepN(static_cast<int>((seconds - 2) * 60));
  EXPECT_TRUE(cell(1).discTurning());
  stepN(3 * 60);
  EXPECT_FALSE(cell(1).discTurning());
  EXPECT_FALSE(MusicManager::previewRunning());
}

class ShopLinkTest : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    urlOpener().setLauncher([this](const std::vector<std::string>& argv) {
      launched.push_back(argv.back());
      return true;
    });
  }
  void TearDown() override {
    urlOpener().setLauncher({});
    ShopTest::TearDown();
  }
  // The soundtrack cell's buy button, then YES.
  void buyTheAlbum() {
    openShop();
    ui().buyButton->press();
    answerYes();
  }
  static Value finishWait() { return functions().find(shop::FINISH_WAIT_INGAME_STORE)->call({}); }
  std::vector<std::string> launched;
};

constexpr const char* kAlbum = "https://shop.example/brisklet-ost";

TEST_F(ShopLinkTest, OnTheDesktopTheAlbumsPageOpensInTheBrowser) {
  device().set("BRK_OST_URL", kAlbum);
  startGame();
  buyTheAlbum();
  EXPECT_EQ(launched, std::vector<std::string>{kAlbum});
}

TEST_F(ShopLinkTest, WithoutAnAddressOrWithNONothingOpens) {
  startGame();
  buyTheAlbum();  // no address set
  device().set("BRK_OST_URL", "file:///etc/passwd");
  ui().buyButton->press();
  answerYes();
  device().set("BRK_OST_URL", kAlbum);
  ui().buyButton->press();
  answerNo();
  EXPECT_TRUE(launched.empty());
}

TEST_F(ShopLinkTest, TheStoreSheetFallsBackToTheBrowserAfterOneSecond) {
  device().set("BRK_OST_URL", kAlbum);
  device().set("INGAMEOSTIDENTIFIER", "807291");
  std::vector<std::string> sheets;
  shop::storeSheet().available = [] { return true; };
  shop::storeSheet().open = [&sheets](const std::string& id, const std::string& callback) {
    sheets.push_back(id + " " + callback);
  };
  startGame();
  buyTheAlbum();
  EXPECT_EQ(sheets, std::vector<std::string>{"807291 finishWaitIngameStoreOnShop"});
  stepN(50);  // 52 updates since YES
  EXPECT_TRUE(launched.empty());
  stepN(12);
  EXPECT_EQ(launched, std::vector<std::string>{kAlbum});
  stepN(120);
  EXPECT_EQ(launched.size(), 1u);
  EXPECT_EQ(finishWait(), Value(false));  // the fallback had opened the page
  EXPECT_EQ(finishWait(), Value(true));   // and the flag was cleared

  // Handled within the second: the fallback stops and nothing opens.
  ui().buyButton->press();
  answerYes();
  stepN(30);
  EXPECT_EQ(finishWait(), Value(true));
  stepN(120);
  EXPECT_EQ(launched.size(), 1u);
}

TEST_F(ShopLinkTest, ACallbackWithoutAShopDoesNothing) {
  startGame();
  shop::destroyShopUI();
  EXPECT_TRUE(finishWait().isNil());
}

}  // namespace
}  // namespace quop::testing
