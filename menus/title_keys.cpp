// The title's keys (pad and keyboard) and the buttons that leave the game for a web page.
#include "core/audio_manager.h"
#include "engine/base/log.h"
#include "engine/scene/event.h"
#include "engine/scene/keys.h"
#include "engine/services/analytics.h"
#include "engine/services/device.h"
#include "engine/services/url_opener.h"
#include "menus/menu_names.h"
#include "menus/title_internal.h"
#include "persist/achievements.h"
#include "ui/checkbox.h"

namespace quop {
namespace {

void playClick() { AudioManager::play("UI_click"); }

// Gives the column for anything but 2, so with no list chosen (0) it still returns the column;
// callers that index it must test for 0 themselves.
const std::vector<std::shared_ptr<UIWidget>>& list(int which) {
  const TitleUI& t = titleState();
  return which == 2 ? t.menuList2 : t.menuList1;
}

void moveCursor(int menuList, int index) {
  TitleUI& t = titleState();
  t.curMenuList = menuList;
  t.curMenuItemIdx = index;
}

void keyWithFolderClosed(int key) {
  TitleUI& t = titleState();
  switch (key) {
    case OUYA_KEY_O:
      onClickPlay();
      break;
    case OUYA_KEY_L2:
      t.optionButton->setChecked(true);
      moveCursor(1, 1);
      refreshSubMenu();
      break;
    case OUYA_KEY_R2:
      enterShop();
      analytics().logEvent("EnterShop", {"from mainmenu", ""});
      break;
    default:
      break;
  }
}

// The cursor's moves in the open folder: the column (1) and the row (2) meet at their first
// items.
void navigate(int key) {
  TitleUI& t = titleState();
  const int at = t.curMenuList, i = t.curMenuItemIdx;
  const int columnSize = static_cast<int>(list(1).size());
  const int rowSize = static_cast<int>(list(2).size());
  switch (key) {
    case OUYA_KEY_RIGHT:
      // Right enters the row at its first item from whichever column item held the cursor, then
      // stops at the end: with two items in the row, item 1 goes to 2 and item 2 stays.
      if (at == 1)
        moveCursor(2, 1);
      else if (at == 2)
        moveCursor(2, std::min(i + 1, rowSize));
      break;
    case OUYA_KEY_LEFT:
      if (at == 2) i > 1 ? moveCursor(2, i - 1) : moveCursor(1, 1);
      break;
    case OUYA_KEY_UP:
      if (at == 1) i > 1 ? moveCursor(1, i - 1) : moveCursor(2, 1);
      break;
    case OUYA_KEY_DOWN:
      // Down stops at the column's last item, and from the row it drops to the column's first. It
      // is also the one arrow that places a cursor when no list holds it (at is 0).
      if (at == 1)
        moveCursor(1, std::min(i + 1, columnSize));
      else
        moveCursor(1, 1);
      break;
    default:
      return;
  }
  refreshSubMenu();
}

void keyWithFolderOpen(int key) {
  TitleUI& t = titleState();
  playClick();
  switch (key) {
    case OUYA_KEY_L2:
      t.optionButton->setChecked(false);
      moveCursor(0, 0);
      refreshSubMenu();
      break;
    case OUYA_KEY_RIGHT:
    case OUYA_KEY_LEFT:
    case OUYA_KEY_UP:
    case OUYA_KEY_DOWN:
      navigate(key);
      break;
    case OUYA_KEY_O: {
      if (t.curMenuList == 0) break;
      const auto& items = list(t.curMenuList);
      // The cursor counts from 1 and the vector from 0, so item 5 of the column is items[4]; an
      // index of 0 or above the size presses nothing.
      if (t.curMenuItemIdx < 1 || t.curMenuItemIdx > static_cast<int>(items.size())) break;
      items[t.curMenuItemIdx - 1]->press();
      analytics().logEvent("Start Game");
      break;
    }
    default:
      break;
  }
}

// Opens the first address that is set; false when none is.
bool open(const std::string& url, bool inWebView = false) {
  if (url.empty()) {
    logDebug("Menus: no address is set for this button");
    return false;
  }
  return inWebView ? urlOpener().openInWebView(url) : urlOpener().open(url);
}

// The three services in their order: the opener with a can-open test (phones), the desktop
// opener, the Android one. Each that the device offers acts.
struct Openers {
  bool tested, desktop, android;
};
Openers openers() {
  const bool touch = device().isTouchDevice(), android = device().isAndroid();
  // A touch device gets the tested opener unless it runs Android, which gets its own. The flags
  // can overlap: an Android device without a touch screen gives {false, true, true}, so both the
  // desktop and the Android opener act.
  return {touch && !android, !touch, android};
}

void openSocial(const std::string& appLink, const std::string& page,
                const std::string& androidPage) {
  const Openers o = openers();
  if (o.tested) {
    // The app link is used only when it is set and the device can open it; otherwise the page
    // opens.
    if (!appLink.empty() && urlOpener().canOpen(appLink))
      open(appLink);
    else
      open(page);
  }
  if (o.desktop) open(page);
  if (o.android) open(androidPage);
}

}  // namespace

int titleKeyFor(int keycode) {
  switch (keycode) {
    case KEY_ENTER:
    case KEY_PAD_ENTER:
      return OUYA_KEY_O;
    case KEY_A:
      return OUYA_KEY_L2;
    // Adds 11 to KEY_A, which holds as long as the letter key codes run in alphabetical order
    // without gaps.
    case KEY_A + ('L' - 'A'):
      return OUYA_KEY_R2;
    default:
      return keycode;
  }
}

void onControllerEvent(const Event& e) {
  if (e.type != EventType::KeyUp) return;
  const TitleUI& t = titleState();
  // destroyTitleMenu empties the state, so a release that arrives without a menu is dropped before
  // the checkbox is read.
  if (!t.optionButton) return;
  const int key = titleKeyFor(e.keycode);
  if (t.optionButton->checked())
    keyWithFolderOpen(key);
  else
    keyWithFolderClosed(key);
}

TitleLinks titleLinks() {
  auto setting = [](const char* key) { return device().query(key).value_or(""); };
  // The values fill TitleLinks by position, so this order must follow the order of its fields.
  return {setting("link.facebookApp"), setting("link.facebookPage"), setting("link.makerFacebook"),
          setting("link.twitterApp"),  setting("link.twitterPage"),  setting("link.moreGames"),
          setting("link.makerSite")};
}

void onClickFacebook() {
  playClick();
  // The achievement is updated before the links are looked at, so the click counts even when no
  // address is set.
  updateAchievementAndSave("social_1001", 100);
  const TitleLinks l = titleLinks();
  openSocial(l.facebookApp, l.facebookPage, l.makerFacebook);
}

void onClickTwitter() {
  playClick();
  updateAchievementAndSave("social_1001", 100);
  const TitleLinks l = titleLinks();
  openSocial(l.twitterApp, l.twitterPage, l.twitterPage);
}

void onClickMoreGames() {
  const TitleLinks l = titleLinks();
  const Openers o = openers();
  if (o.tested && !l.moreGames.empty() && urlOpener().canOpen(l.moreGames)) open(l.moreGames, true);
  if (o.desktop) open(l.makerSite);
  if (o.android) open(l.makerSite);
}

}  // namespace quop
