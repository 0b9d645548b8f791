// The title's logo and main menu: building and tearing down the widgets, the option folder,
// and what Play, Help, Credits and the two switches do.
#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/display.h"
#include "core/execution.h"
#include "core/music_manager.h"
#include "core/visual_actions.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/transform.h"
#include "engine/services/device.h"
#include "menus/menu_names.h"
#include "menus/title_internal.h"
#include "persist/economy.h"
#include "persist/editions.h"
#include "persist/profiles.h"
#include "persist/progress.h"
#include "persist/save_data.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/ui_manager.h"
#include "ui/ui_stack.h"

namespace quop {
namespace {

// The menu's places in design units (1024 x 768): the logo across the upper part, Play
// below it and the start hint under Play, the L2 hint to the left of the option button.
constexpr double kLogoY = 170.0 / 768;
// Play's place is already in design units and goes to setPos as it is; the other constants here
// are fractions of the screen that pass through UDIM first.
constexpr double kPlayX = 392, kPlayY = 332;
constexpr double kHintOX = 512.0 / 1024, kHintOY = 482.0 / 768;
constexpr double kHintL2X = 6.0 / 1024, kHintL2Y = 64.0 / 768;

// The option button and the folder's items share this spot. A closed folder is hidden because
// addMenuWidgets adds the option button after the items, which draws it above them.
Vec2 folderRest() { return UDIM(BTN_MENU_X, BTN_MENU_Y); }

void playClick() { AudioManager::play("UI_click"); }

bool folderOpen() {
  const TitleUI& t = titleState();
  return t.optionButton && t.optionButton->checked();
}

// The folder's seven items in the order of folderOpenPositions().
std::vector<std::shared_ptr<UIWidget>> folderItems() {
  TitleUI& t = titleState();
  std::vector<std::shared_ptr<UIWidget>> items = t.menuList1;
  items.insert(items.end(), t.menuList2.begin(), t.menuList2.end());
  return items;
}

template <class W>
std::shared_ptr<W> addToRoot(std::shared_ptr<W> w, Vec2 at) {
  w->setPos(at);
  UIManager::addWidget(w, titleState().startButton->node());
  return w;
}

template <class W>
std::shared_ptr<W> placed(std::shared_ptr<W> w, Vec2 at) {
  w->setPos(at);
  return w;
}

// Only builds the button at the rest spot; it joins the HUD later, in addMenuWidgets. The wrapper
// is there because the button's handler returns a bool while the title's actions return nothing.
std::shared_ptr<Button> folderButton(const char* desc, void (*click)(), bool enabled) {
  auto b = placed(std::make_shared<Button>(std::nullopt, desc), folderRest());
  b->clickHandler = [click] {
    click();
    return true;
  };
  b->enable(enabled);
  return b;
}

// A switch set from the save record before its handler exists: no click, no save.
std::shared_ptr<Checkbox> folderSwitch(const char* desc, bool on, void (*click)(bool)) {
  auto c = placed(std::make_shared<Checkbox>(std::nullopt, desc), folderRest());
  c->setChecked(on);
  c->clickHandler = click;
  c->enable(false);
  return c;
}

void onSfxSwitch(bool on) {
  playClick();  // before the mute: switching off clicks, switching on is silent
  // mute takes the opposite of the switch: on means not muted.
  AudioManager::mute(!on);
  enableSFX(on);
  persistSaveData(false);
}

void onBgmSwitch(bool on) {
  playClick();
  MusicManager::mute(!on);
  enableBGM(on);
  persistSaveData(false);
}

// Made first, so that their cursors take no z order of the bracket they are added in.
void makeMenuWidgets() {
  TitleUI& t = titleState();
  t.hintL2 = placed(std::make_shared<AnimationWidget>(std::nullopt, TITLE_HINT_L2_PICTURE),
                    UDIM(kHintL2X, kHintL2Y));
  t.hintL2->setAlignmentLeftTop();
  if (Transform* tr = t.hintL2->transform()) tr->setScale({0.6, 0.6});
  t.hintO = placed(std::make_shared<AnimationWidget>(std::nullopt, TITLE_HINT_O_PICTURE),
                   UDIM(kHintOX, kHintOY));
  t.sfxCheckbox = folderSwitch(TITLE_SFX_PICTURE, isSFXEnabled(), onSfxSwitch);
  t.bgmCheckbox = folderSwitch(TITLE_BGM_PICTURE, isBGMEnabled(), onBgmSwitch);
  t.helpButton = folderButton(TITLE_HELP_PICTURE, onClickHelp, false);
  t.creditsButton = folderButton(TITLE_CREDITS_PICTURE, onClickCredits, false);
  t.fbButton = folderButton(TITLE_FACEBOOK_PICTURE, onClickFacebook, false);
  t.twButton = folderButton(TITLE_TWITTER_PICTURE, onClickTwitter, false);
  t.moreGamesButton = folderButton(TITLE_MOREGAMES_PICTURE, onClickMoreGames, true);
  t.optionButton =
      placed(std::make_shared<Checkbox>(std::nullopt, TITLE_OPTION_PICTURE), folderRest());
  t.optionButton->clickHandler = onOptionFolder;
  t.playButton =
      placed(std::make_shared<Button>(std::nullopt, TITLE_PLAY_PICTURE), Vec2{kPlayX, kPlayY});
  t.playButton->clickHandler = [] {
    onClickPlay();
    return true;
  };
}

// One bracket, in this order: each is drawn above the ones before it.
void addMenuWidgets() {
  TitleUI& t = titleState();
  const std::shared_ptr<UIWidget> order[] = {
      t.hintL2,   t.hintO,    t.sfxCheckbox,     t.bgmCheckbox,  t.helpButton, t.creditsButton,
      t.fbButton, t.twButton, t.moreGamesButton, t.optionButton, t.playButton};
  UIManager::lift_z_order_begin();
  for (const auto& w : order) UIManager::addWidget(w, t.startButton->node());
  UIManager::lift_z_order_end();
}

void moveItems(std::vector<ExecutionPtr>& moves, const std::vector<Vec2>& to) {
  const auto items = folderItems();
  // Pairs item i with position i and stops at the shorter of the two, so an item without a
  // position gets no move.
  for (size_t i = 0; i < items.size() && i < to.size(); ++i)
    moves.push_back(
        std::make_unique<MoveToExecution>(items[i]->gameObject(), 0.1, to[i].x, to[i].y));
}

void openFolder() {
  TitleUI& t = titleState();
  // Setting every item to rest first gives the fan-out the same start wherever an earlier move had
  // left them.
  for (const auto& item : folderItems()) item->setPos(folderRest());
  std::vector<ExecutionPtr> moves;
  moveItems(moves, folderOpenPositions());
  std::vector<ExecutionPtr> seq;
  seq.push_back(std::make_unique<ConcurrentExecution>(nullptr, std::move(moves)));
  // Second in the sequence, so enabling waits until the moves are done.
  seq.push_back(std::make_unique<CallbackExecution>(nullptr, t.startButton->guarded([] {
    for (const auto& item : folderItems()) item->enable(true);
  })));
  director().actions().push(std::make_unique<SequenceExecution>(nullptr, std::move(seq)));
  t.curMenuList = 1;
  t.curMenuItemIdx = 1;
  refreshSubMenu();
}

void closeFolder() {
  TitleUI& t = titleState();
  std::vector<ExecutionPtr> moves;
  // One rest position for each of the seven items; with an eighth item and this count unchanged,
  // moveItems would stop early and leave it standing open.
  moveItems(moves, std::vector<Vec2>(7, folderRest()));
  director().actions().push(std::make_unique<ConcurrentExecution>(nullptr, std::move(moves)));
  t.curMenuList = 0;
  refreshSubMenu();
}

void closeFolderIfOpen() {
  // Unchecking goes through the checkbox's handler, onOptionFolder, which does the closing;
  // calling closeFolder directly would leave the button checked.
  if (folderOpen()) titleState().optionButton->setChecked(false);
}

}  // namespace

// On a 1024 x 768 design screen the rest spot is (52, 36) and both steps are 84: the column runs
// from (52, 120) down to (52, 456), the row is (136, 36) and (220, 36). The order must match
// menuList1 followed by menuList2, since moveItems pairs them by index.
std::vector<Vec2> folderOpenPositions() {
  const Vec2 r = folderRest();
  const Vec2 s = UDIM(BTN_SPACE_X, BTN_SPACE);
  return {{r.x, r.y + s.y},     {r.x, r.y + 2 * s.y}, {r.x, r.y + 3 * s.y}, {r.x, r.y + 4 * s.y},
          {r.x, r.y + 5 * s.y}, {r.x + s.x, r.y},     {r.x + 2 * s.x, r.y}};
}

void buildTitleMenu() {
  TitleUI& t = titleState();
  // Clears whatever an earlier visit left. The root has to be made and added before anything else,
  // because the widgets below are attached to its node.
  t = TitleUI{};
  t.startButton = std::make_shared<UIWidget>();
  t.startButton->setPos(0, 0);
  UIManager::addWidget(t.startButton);
  const bool chinese = isChineseLanguage(displayConstants().CURRENT_LANGUAGE);
  t.logoWidget = addToRoot(std::make_shared<AnimationWidget>(
                               std::nullopt, chinese ? TITLE_LOGO_PICTURE_ZH : TITLE_LOGO_PICTURE),
                           UDIM(0.5, kLogoY));
  makeMenuWidgets();
  addMenuWidgets();
  // These orders set both where the keyboard cursor goes and which open position each item takes.
  t.menuList1 = {t.sfxCheckbox, t.bgmCheckbox, t.fbButton, t.twButton, t.moreGamesButton};
  t.menuList2 = {t.helpButton, t.creditsButton};
}

// Does nothing when no menu is built, so a second call has no effect. The children are removed
// while the root's node still exists, then the root; the array's own shared pointers keep the
// widgets alive through the loop.
void destroyTitleMenu() {
  TitleUI& t = titleState();
  if (!t.startButton) return;
  Node* root = t.startButton->node();
  const std::shared_ptr<UIWidget> widgets[] = {t.logoWidget,    t.playButton,      t.optionButton,
                                               t.creditsButton, t.helpButton,      t.hintL2,
                                               t.hintO,         t.moreGamesButton, t.fbButton,
                                               t.twButton,      t.bgmCheckbox,     t.sfxCheckbox};
  for (const auto& w : widgets)
    if (w) UIManager::removeWidgetPurge(*w, root);
  UIManager::removeWidgetPurge(*t.startButton);
  t = TitleUI{};
}

void refreshSubMenu() {
  TitleUI& t = titleState();
  for (const auto& item : folderItems()) item->showCursor(false);
  // List 0 also ends up with the row here; the test below returns before it is used, leaving every
  // cursor hidden.
  const auto& list = t.curMenuList == 1 ? t.menuList1 : t.menuList2;
  if (t.curMenuList == 0 || t.curMenuItemIdx < 1 ||
      t.curMenuItemIdx > static_cast<int>(list.size()))
    return;
  list[t.curMenuItemIdx - 1]->showCursor(true);
}

void onOptionFolder(bool open) {
  TitleUI& t = titleState();
  playClick();
  for (const auto& w : std::initializer_list<std::shared_ptr<UIWidget>>{
           t.sfxCheckbox, t.bgmCheckbox, t.creditsButton, t.helpButton, t.moreGamesButton})
    if (w) w->enable(false);
  // Must come before the folder's new moves are pushed, or it would suppress those too. The items
  // disabled above are enabled again by the last step of openFolder; closeFolder leaves them
  // disabled.
  director().actions().suppressAll();
  if (open)
    openFolder();
  else
    closeFolder();
}

void onClickPlay() {
  // Where save profiles are in use and none is chosen yet, the profile screen comes first and the
  // game does not start on this click.
  if (savesProfileSet() && !getCurrentProfileName()) {
    UIStack::push(MS_PROFILE, animateOnProfile, animateOffProfile, animateOnProfile,
                  animateOffProfile);
    return;
  }
  onClickStart();
}

void onClickStart() {
  closeFolderIfOpen();
  playClick();
  director().actions().suppressAll();
  // Goes on only with the title on top of the stack: once another menu state has been pushed, a
  // second press ends here and does not push again. Depth is tested first for an empty stack.
  if (UIStack::depth() == 0 || UIStack::getTop() != MS_TITLE) return;
  // Until the first episode's cutscene has been played, Play leads to it instead of the world
  // selection.
  if (!isEpisodeCutscenePlayed(1)) {
    replaceWithCutScene1();
    return;
  }
  // Until world selection exists the title stays, rather than lifting to an empty screen.
  if (!menuScreenDefined(ANIMATE_LEVEL_SELECTION_ON)) {
    logDebug("Menus: no world selection yet; the title stays");
    return;
  }
  UIStack::push(
      MS_SELECT_EPISODE, [](MenuState) { animateLevelSelectionOn(std::nullopt); },
      animateLevelSelectionOff, animateLevelSelectionOn, animateLevelSelectionOff);
}

void onClickHelp() {
  director().actions().suppressAll();
  closeFolderIfOpen();
  playClick();
  if (UIStack::depth() == 0 || UIStack::getTop() != MS_TITLE) return;
  if (!menuScreenDefined(ANIMATE_TUTORIAL_ON)) {
    logDebug("Menus: no help gallery yet; the title stays");
    return;
  }
  UIStack::push(MS_HELP, animateTutorialOn, animateTutorialOff, animateTutorialOn,
                animateTutorialOff);
}

void onClickCredits() {
  playClick();
  // Unlike Play and Help, this neither closes the folder nor asks what is on top of the stack.
  director().actions().suppressAll();
  pushCredits();
}

}  // namespace quop
