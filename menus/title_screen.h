// The title screen: the persisted title scene (backdrop, grass corners, the boy with his
// guitar) with the logo and the main menu on the HUD: Play, and an option folder that fans out
// into the sound and music switches, two social buttons, more games, Help and Credits. Every
// entry builds the other front-end layers and reopens the screen on top of the menu-state
// stack; every exit takes down exactly what the entry built.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "ui/key_handler_stack.h"

namespace quop {

class AnimationWidget;
class Button;
class Checkbox;
class Node;
class UIWidget;

// The title's widgets while the title is current (all null otherwise).
struct TitleUI {
  std::shared_ptr<UIWidget> startButton;  // the root: every widget below is its child
  std::shared_ptr<AnimationWidget> logoWidget, hintL2, hintO;
  std::shared_ptr<Checkbox> sfxCheckbox, bgmCheckbox, optionButton;
  std::shared_ptr<Button> helpButton, creditsButton, fbButton, twButton, moreGamesButton,
      playButton;
  // The folder's column (sound effects, music, Facebook, Twitter, more games) and row
  // (help, credits).
  std::vector<std::shared_ptr<UIWidget>> menuList1, menuList2;
  // 0: no list holds the keyboard cursor, 1: the column, 2: the row; the item is 1-based.
  int curMenuList = 0;
  int curMenuItemIdx = 0;
  // The title's key handler while it is on the stack.
  KeyHandlerToken keyHandler;
};
const TitleUI& titleUI();

// Where the folder's items rest (the option button's spot) and their steps, in fractions of
// the design screen: X, Y, the column's step S and the row's step SX.
inline constexpr double BTN_MENU_X = 52.0 / 1024;
inline constexpr double BTN_MENU_Y = 36.0 / 768;
inline constexpr double BTN_SPACE = 84.0 / 768;
// The row's step is the option button's width, so that Help and Credits stand beside it and
// beside each other rather than under its edge.
inline constexpr double BTN_SPACE_X = 84.0 / 1024;

// Where each of the seven folder items stands with the folder open, in design units: the
// column's five, then the row's two.
std::vector<Vec2> folderOpenPositions();

// The keyboard twins of the pad's keys on the title: Enter is O, A is L2, L is R2.
int titleKeyFor(int keycode);

// The title scene from its file by display class (an empty scene, logged, when the file
// cannot be read), with the grass corners, the boy where the class has him and the scene's
// own animations started; its on-enter and on-exit are the title's.
std::unique_ptr<Node> loadTitle();
void title_onenter(Node& node);
void title_onexit(Node& node);

// The menu state MS_TITLE's callbacks: the logo drops in with the title's key handler, or
// lifts away without it.
void animateOnLogo(std::optional<int> other = std::nullopt);
void animateOffLogo(std::optional<int> other = std::nullopt);
void animateOnTitle();

// The buttons' actions, as a click or a key gives them.
void onClickStart();
void onClickPlay();
void onClickHelp();
void onClickCredits();
void onOptionFolder(bool open);
void refreshSubMenu();
// The title's key handler: key releases only.
void onControllerEvent(const struct Event& e);

// The addresses the social and more-games buttons open; empty (nothing opens) unless set
// through the device settings "link.facebookApp", "link.facebookPage", "link.makerFacebook",
// "link.twitterApp", "link.twitterPage", "link.moreGames" and "link.makerSite".
struct TitleLinks {
  std::string facebookApp, facebookPage, makerFacebook, twitterApp, twitterPage, moreGames,
      makerSite;
};
TitleLinks titleLinks();
void onClickFacebook();
void onClickTwitter();
void onClickMoreGames();

}  // namespace quop
