// The world selection screen: the back button, the carousel of the four world cards, the star
// bar and the Christmas button; building, showing, hiding, the rebuild after a world is
// bought, the refresh after a cloud merge, and destroying.
#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/display.h"
#include "core/execution.h"
#include "core/module_state.h"
#include "core/visual_actions.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/transform.h"
#include "engine/services/analytics.h"
#include "hud/level_entrance.h"
#include "level/game_arbiter.h"
#include "menus/menu_names.h"
#include "menus/selection_internal.h"
#include "menus/selection_tables.h"
#include "menus/selection_tiles.h"
#include "persist/economy.h"
#include "persist/progress.h"
#include "persist/save_data.h"
#include "ui/animation_widget.h"
#include "ui/common_dialog.h"
#include "ui/labels.h"
#include "ui/swipe_pager.h"
#include "ui/ui_manager.h"
#include "ui/ui_stack.h"

namespace quop::selection {
namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr double kBackX = 88.0 / 1024;

// The length UDIM gives for a horizontal fraction of 1. Dividing a position by it yields the
// screen fraction in which the swipe limits are kept.
double stripUnit() { return UDIM(1, 0).x; }

// Each world lies one episodeButtonSpace after the one before, so world 3 is two spaces from world
// 1. The place is relative to the carousel layer, whose children the cards are.
Vec2 cardSlot(int world) {
  return UDIM(episodeButtonCenterX + (world - 1) * episodeButtonSpace, 196.0 / 768);
}

// The same 35 units are divided by 720 or 768, about -0.049 or -0.046. The bars are created at
// this height and the star bar is hidden back to it.
double hiddenBarY() {
  const int res = displayConstants().DISPLAY_RES;
  return res == RES_IPHONE_960 || res == RES_IPHONE_480 ? -35.0 / 720 : -35.0 / 768;
}

// Asks for every level slot of every carousel world, locked or not. The loop ends at episodeCount,
// so the stars of the Christmas episode are left out.
int starsGot() {
  int got = 0;
  for (int w = 1; w <= episodeCount; ++w)
    for (int l = 1; l <= levelButtonMaxCount; ++l) got += getCollectableCount(w, l);
  return got;
}

std::string starBarText() {
  return std::to_string(starsGot()) + "/" + std::to_string(totalCarouselStars);
}

void showMessage(const std::string& text, const std::string& ok = "OK") {
  std::make_shared<CommonDialog>(text, ok)->go();
}

// A click on a card that is not centred pages the carousel one card towards it.
bool pageTowards(int world) {
  EpisodeLayer& layer = *selectionState().ui->episodeLayer;
  const int current = layer.getCurrentEpisodeButtonIndex();
  if (current == world) return false;
  const double dx = UDIM(episodeButtonSpace, 0).x;
  const double x = layer.getPos().x;
  // The strip moves against the index: going from world 1 to world 2 takes one card space off x,
  // which brings card 2 to the place card 1 had.
  layer.compensate(current < world ? x - dx : x + dx);
  layer.setCurrentEpisodeButtonIndex(world);
  return true;
}

void replayIntro(int world) {
  if (world == 1)
    replaceWithCutScene1ToTitle();
  else
    replaceWithCutScene(world, true);
}

// The paging test comes before the sound and the cutscene check, so a click on a card off the
// centre is used up by paging and does not open anything.
void onOpenCard(int world) {
  director().actions().suppressAll();
  if (!selectionState().ui || pageTowards(world)) return;
  AudioManager::play("UI_click");
  if (!isEpisodeCutscenePlayed(world)) {
    if (world >= 2 && world <= 4) replaceWithCutScene(world);
    return;
  }
  pushLevelGrid(world);
}

// Unlike a click on the card itself, a replay press on a card off the centre is dropped and does
// not page the carousel.
void onReplay(int world) {
  LevelSelectionState& s = selectionState();
  if (!s.ui || s.ui->episodeLayer->getCurrentEpisodeButtonIndex() != world) return;
  AudioManager::play("UI_click");
  replayIntro(world);
}

void animateLevelSelectionRefresh(std::function<void()> callback);

// Runs when the player confirms the dialog, so the coins are compared with the price here and not
// when the dialog opens. Holding exactly the price is enough.
void buyWorld(int world) {
  const int price = LockedEpisodeButton::getPrice(world);
  if (getCoinCount() < price) {
    showMessage("Not enough coins.\nYou can get more coins\nfrom the levels.");
    return;
  }
  AudioManager::play("UI_shop_transaction");
  // The unlock and the payment are both made before the one persistSaveData call, so a single
  // write stores them together. A save between them could keep the world without its payment.
  unlockEpisode(world);
  updateCoinCount(-price);
  persistSaveData();
  logInfo("Level selection: world ", world, " bought for ", price, " coins");
  analytics().logEvent("Buy_Level", {std::to_string(world), "all"});
  // The rebuild makes a new layer at x 0, so the old x is read now and put back by the callback.
  // The callback looks the layer up again because this one is destroyed by then.
  const double x = selectionState().ui->episodeLayer->getPos().x;
  animateLevelSelectionRefresh([x, world] {
    EpisodeLayer& layer = *selectionState().ui->episodeLayer;
    layer.setPos(x, layer.getPos().y);
    layer.setCurrentEpisodeButtonIndex(world);
  });
}

void onLockedCard(int world) {
  director().actions().suppressAll();
  if (!selectionState().ui || pageTowards(world)) return;
  analytics().logEvent("TryTo_Buy_Level", {std::to_string(world), "all"});
  auto dialog = std::make_shared<CommonDialog>(
      "Do you want to unlock\nepisode " + std::to_string(world) + " by " +
          std::to_string(LockedEpisodeButton::getPrice(world)) + " coins?",
      "YES", std::string("NO"), true);
  dialog->setConfirmHandler([world] { buyWorld(world); });
  dialog->go();
}

void onChristmas() {
  if (isEpisodeUnlocked(CHRISTMAS_EPISODE_INDEX)) {
    director().actions().suppressAll();
    AudioManager::play("UI_click");
    if (isEpisodeCutscenePlayed(CHRISTMAS_EPISODE_INDEX))
      pushLevelGrid(CHRISTMAS_EPISODE_INDEX);
    else
      replaceWithCutScene(CHRISTMAS_EPISODE_INDEX, false);
    return;
  }
  AudioManager::play("UI_level_locked");
  if (chineseText())
    showMessage("解锁第二章，锁子就会\n消失。", "确定");
  else
    showMessage("When you unlock World 2\nthe lock will drop down!");
}

// Builds the open or the locked form of a card but leaves its position and parent to the caller.
// The world must have an entry in the thumb table, since the result of episodeThumb is
// dereferenced at once.
std::shared_ptr<Button> makeCard(int world) {
  const EpisodeThumb thumb = *episodeThumb(world);
  std::shared_ptr<Button> card;
  // With allClearVersion set, a world gets an open card without being unlocked.
  // refreshLevelSelectionUI repeats this condition and has to stay in step.
  if (isEpisodeUnlocked(world) || allClearVersion) {
    auto open = std::make_shared<EpisodeButton>(CARD_PICTURE, thumb.thumbnail, thumb.name, [world] {
      onReplay(world);
      return true;
    });
    // Three stars per level make the maximum, so 25 levels give 75. A world without a known level
    // count falls back to levelButtonMaxCount.
    int levels = GameArbiter::getEpisodeLevelCount(world).value_or(levelButtonMaxCount);
    open->setStatistics(episodeStars(world), levels * 3);
    card = open;
    card->clickHandler = [world] {
      onOpenCard(world);
      return true;
    };
  } else {
    auto locked =
        std::make_shared<LockedEpisodeButton>(CARD_PICTURE, CARD_LOCK_PICTURE, thumb.name);
    locked->setPrice(world);
    card = locked;
    // The handlers hold only the world number and not the card, so a card does not own itself
    // through its own callback.
    card->clickHandler = [world] {
      onLockedCard(world);
      return true;
    };
  }
  card->setCursorOffset(cursorOffsetX, cursorOffsetY);
  return card;
}

std::shared_ptr<CustomFontLabel> makeLabel(const char* font, Vec2 at) {
  auto l = std::make_shared<CustomFontLabel>(std::nullopt, font);
  l->setPos(at);
  return l;
}

std::shared_ptr<AnimationWidget> makeBar(const char* desc,
                                         const std::shared_ptr<CustomFontLabel>& text) {
  auto bar = std::make_shared<AnimationWidget>(std::nullopt, desc);
  bar->setAlignmentCenter();
  bar->setPos(UDIM(500.0 / 1024, hiddenBarY()));
  UIManager::lift_z_order_begin();
  UIManager::addWidget(text, bar->node());
  UIManager::lift_z_order_end();
  return bar;
}

// The button is added to the UI manager without a parent, so destroyLevelSelectionUI has to remove
// it with a null parent. It starts at a negative y and waits for backDrops.
void buildBackButton(LevelSelectionUI& ui) {
  LevelSelectionState& s = selectionState();
  const bool zh = chineseText();
  auto label = std::make_shared<CustomFontLabel>(std::nullopt, nameFont(zh));
  label->setText(zh ? "返回" : "BACK", kWhite, zh ? TEXT_ALIGN_LEFT : TEXT_ALIGN_CENTRE);
  ui.backButton = std::make_shared<TextButton>(BLANK_BUTTON_PICTURE, label);
  ui.backButton->setPos(UDIM(kBackX, -100.0 / 768));
  ui.backButton->setRectProportional(1.6);
  ui.backButton->setZ(5000);
  ui.backButton->clickHandler = [] {
    AudioManager::play("UI_cancel");
    director().actions().suppressAll();
    UIStack::pop();
    return true;
  };
  UIManager::addWidget(ui.backButton);
  s.hintA = std::make_shared<AnimationWidget>(std::nullopt, "UI/common/common_ouya_a_button.yaml");
  s.hintA->setAlignmentLeftTop();
  if (Transform* t = s.hintA->transform()) t->setScale({0.6, 0.6});
  s.hintA->setPos(UDIM(155.0 / 1024, 6.0 / 768));
  s.hintA->setZ(5000);
  UIManager::addWidget(s.hintA, ui.backButton->node());
}

// Each card is held twice: episodeList is indexed by world number and episodeButtons from 0, so
// world 3 is episodeList[3] and episodeButtons[2]. Code that replaces a card must update both, or
// the old one stays alive in the other.
void buildCards(LevelSelectionUI& ui) {
  LevelSelectionState& s = selectionState();
  for (auto& c : s.episodeList) c.reset();
  s.episodeButtons.clear();
  for (int i = 1; i <= episodeCount; ++i) {
    auto card = makeCard(i);
    s.episodeList[i] = card;
    card->setPos(cardSlot(i));
    UIManager::addWidget(card, ui.episodeLayer->node());
    s.episodeButtons.push_back(card);
  }
}

void buildChristmas(LevelSelectionUI& ui) {
  LevelSelectionState& s = selectionState();
  s.christmasEpisodeButton = std::make_shared<ChristmasButton>();
  s.christmasEpisodeButton->clickHandler = [] {
    onChristmas();
    return true;
  };
  s.christmasEpisodeButton->setPos(UDIM(0, -150.0 / 768));
  s.christmasEpisodeButton->setZ(10);
  s.christmasEpisodeButton->setStatistics(episodeStars(CHRISTMAS_EPISODE_INDEX), 60);
  s.christmasEpisodeButton->setUnlocked(isEpisodeUnlocked(CHRISTMAS_EPISODE_INDEX));
  s.christmasEpisodeButton->enable(false);
  UIManager::addWidget(s.christmasEpisodeButton, ui.node());
}

void buildLevelLayer(LevelSelectionUI& ui) {
  const SelectionLayout& l = selectionLayout();
  ui.levelLayer = std::make_shared<UIWidget>();
  ui.levelLayer->setPos(UDIM(0, -1));
  ui.keyButton = std::make_shared<Button>(std::nullopt, "UI/stage/stage_level_key.yaml");
  ui.keyButton->setPos(UDIM(738.0 / 1024, 638.0 / 768));
  UIManager::addWidget(ui.keyButton, ui.levelLayer->node());
  ui.keyText1 = makeLabel(FONT_SMALL, UDIM(l.keyText1.x, l.keyText1.y));
  ui.keyText1->setText("x ", kWhite, TEXT_ALIGN_LEFT);
  ui.keyText2 = makeLabel(FONT_SMALL, UDIM(l.keyText2.x, l.keyText2.y));
  ui.keyText2->setText(std::to_string(getKeyCount()), kWhite, TEXT_ALIGN_RIGHT);
  UIManager::lift_z_order_begin();
  UIManager::addWidget(ui.keyText1, ui.keyButton->node());
  UIManager::addWidget(ui.keyText2, ui.keyButton->node());
  UIManager::lift_z_order_end();
}

void swipeBegin(double, double, double, double, double);
void swipeMoving(double, double, double, double, double);
void swipeEnd(double, double, double, double, double);

// The parts that no card may be pressed through while the page moves.
void enableParts(bool on) {
  LevelSelectionState& s = selectionState();
  if (!s.ui) return;
  s.ui->swipeLayer->enable(on);
  s.ui->backButton->enable(on);
  if (s.christmasEpisodeButton) s.christmasEpisodeButton->enable(on);
  for (auto& card : s.episodeButtons) {
    card->enable(on);
    // An open card carries a second widget, reviewer, that is switched separately; otherwise it
    // would stay enabled while the page moves. Locked cards fail the cast and are passed over.
    if (auto* open = dynamic_cast<EpisodeButton*>(card.get()))
      if (open->reviewer) open->reviewer->enable(on);
  }
  if (on) s.ui->collectionBar->setVisible(true);
}

void move(std::vector<ExecutionPtr>& seq, UIWidget& w, double duration, Vec2 to) {
  seq.push_back(std::make_unique<MoveToExecution>(w.gameObject(), duration, to.x, to.y));
}

// Overshoots and settles: the button goes 30 units past its resting 656, then 30 short of it, then
// to 656, taking 0.6 in all. The steps form a sequence of their own, so they can run beside the
// carousel's.
void backDrops(std::vector<ExecutionPtr>& all, UIWidget& back) {
  std::vector<ExecutionPtr> seq;
  move(seq, back, 0.3, UDIM(kBackX, 686.0 / 768));
  move(seq, back, 0.2, UDIM(kBackX, 626.0 / 768));
  move(seq, back, 0.1, UDIM(kBackX, 656.0 / 768));
  all.push_back(std::make_unique<SequenceExecution>(nullptr, std::move(seq)));
}

// The drop played backwards. The first step leads to the resting place, so a button already there
// stands still for 0.1 before it swings to 626 and leaves.
void backLifts(std::vector<ExecutionPtr>& all, UIWidget& back) {
  std::vector<ExecutionPtr> seq;
  move(seq, back, 0.1, UDIM(kBackX, 656.0 / 768));
  move(seq, back, 0.2, UDIM(kBackX, 626.0 / 768));
  move(seq, back, 0.3, UDIM(kBackX, -100.0 / 768));
  all.push_back(std::make_unique<SequenceExecution>(nullptr, std::move(seq)));
}

// The show: the carousel drops (its x kept), then the star bar; the swipe layer comes down;
// with `backToo` the back button drops beside them; every part is enabled at the end.
void showPage(bool backToo) {
  LevelSelectionUI& ui = *selectionState().ui;
  logInfo("Level selection: world selection shows");
  const double x = ui.episodeLayer->getPos().x;
  enableParts(false);
  // The carousel's three moves and the bar's one follow each other for 0.3 + 0.2 + 0.1 + 0.3 =
  // 0.9. The swipe layer takes 0.1 and the back button 0.6 beside them, so the enabling step,
  // which waits for the whole group, comes at 0.9.
  std::vector<ExecutionPtr> seq;
  move(seq, *ui.episodeLayer, 0.3, {x, UDIM(0, 0.026).y});
  move(seq, *ui.episodeLayer, 0.2, {x, UDIM(0, -0.013).y});
  move(seq, *ui.episodeLayer, 0.1, {x, 0});
  move(seq, *ui.collectionBar, 0.3, UDIM(500.0 / 1024, 30.0 / 768));
  std::vector<ExecutionPtr> all;
  all.push_back(std::make_unique<SequenceExecution>(nullptr, std::move(seq)));
  std::vector<ExecutionPtr> swipe;
  move(swipe, *ui.swipeLayer, 0.1, UDIM(0, 0));
  all.push_back(std::make_unique<SequenceExecution>(nullptr, std::move(swipe)));
  if (backToo) backDrops(all, *ui.backButton);
  std::vector<ExecutionPtr> steps;
  steps.push_back(std::make_unique<ConcurrentExecution>(nullptr, std::move(all)));
  steps.push_back(
      std::make_unique<CallbackExecution>(nullptr, ui.guarded([] { enableParts(true); })));
  director().actions().push(std::make_unique<SequenceExecution>(nullptr, std::move(steps)));
  initOUYAController();
}

// The hide's moves (steps 3 to 5), into `all`.
void hideMoves(std::vector<ExecutionPtr>& all, bool backToo) {
  // Callers must have checked that the screen exists. The Christmas button is dereferenced too, so
  // it has to be built already.
  LevelSelectionState& s = selectionState();
  LevelSelectionUI& ui = *s.ui;
  const double x = ui.episodeLayer->getPos().x;
  std::vector<ExecutionPtr> seq;
  move(seq, *ui.episodeLayer, 0.1, {x, UDIM(0, -0.013).y});
  move(seq, *ui.episodeLayer, 0.2, {x, UDIM(0, 0.026).y});
  move(seq, *ui.episodeLayer, 0.3, {x, UDIM(0, -1).y});
  move(seq, *ui.collectionBar, 0.3, UDIM(500.0 / 1024, hiddenBarY()));
  // Last in the sequence: the carousel takes 0.6 and the bar 0.3, so this button leaves between
  // 0.9 and 1.2.
  move(seq, *s.christmasEpisodeButton, 0.3, UDIM(0, -150.0 / 768));
  all.push_back(std::make_unique<SequenceExecution>(nullptr, std::move(seq)));
  std::vector<ExecutionPtr> swipe;
  move(swipe, *ui.swipeLayer, 0.1, UDIM(0, -1));
  all.push_back(std::make_unique<SequenceExecution>(nullptr, std::move(swipe)));
  if (backToo) backLifts(all, *ui.backButton);
}

// Keys and parts are switched off before the moves are queued, so the old widgets do not take
// presses on their way out.
void animateLevelSelectionRefresh(std::function<void()> callback) {
  removeCarouselKeys();
  enableParts(false);
  std::vector<ExecutionPtr> all;
  hideMoves(all, true);
  std::vector<ExecutionPtr> steps;
  steps.push_back(std::make_unique<ConcurrentExecution>(nullptr, std::move(all)));
  steps.push_back(
      std::make_unique<CallbackExecution>(nullptr, selectionState().ui->guarded([callback] {
        // The swap waits for the hide to finish, so it happens out of sight. The callback must run
        // between creating and showing: it needs the new layer, and showPage builds its moves from
        // the x it finds there.
        destroyLevelSelectionUI();
        createLevelSelectionUI();
        if (callback) callback();
        showPage(true);
      })));
  director().actions().push(std::make_unique<SequenceExecution>(nullptr, std::move(steps)));
}

// --- Dragging the carousel.
double dragStart = 0;

void swipeBegin(double, double, double, double, double) {
  auto* ui = selectionState().ui.get();
  if (!ui) return;
  dragStart = ui->episodeLayer->getPos().x / stripUnit();
  ui->episodeLayer->startDrag();
}

void swipeMoving(double t, double x, double y, double dx, double) {
  auto* ui = selectionState().ui.get();
  if (!ui) return;
  const double left = episodeBoundaryLeftFor(episodeCount);
  // Here dx is the whole distance since the drag began, because it is added to the unchanged
  // dragStart each time and not to the last position.
  double n = dragStart + dx / stripUnit();
  // Past a limit the strip follows at half the distance: with a left limit of -0.9, a drag to -1.1
  // is shown at -1.0. The right side works alike, so a limit of 0 would turn 0.2 into 0.1.
  if (n < left) n = left + (n - left) * 0.5;
  if (n > episodeBoundaryRight) n = episodeBoundaryRight + (n - episodeBoundaryRight) * 0.5;
  ui->episodeLayer->setPos(n * stripUnit(), 0);
  ui->episodeLayer->updateSwipeVelocity(t, x, y);
}

void swipeEnd(double t, double x, double y, double, double) {
  auto* ui = selectionState().ui.get();
  if (!ui) return;
  // The last sample goes in before the drift starts, so the moment of release is counted too.
  ui->episodeLayer->updateSwipeVelocity(t, x, y);
  ui->episodeLayer->startDrift();
}

// Takes the pointer by reference so that the owner's copy is emptied as well. An empty pointer is
// skipped, which lets teardown meet parts that are already gone. The parent must be the node the
// widget was added to.
template <class W>
void purgeFrom(std::shared_ptr<W>& w, Node* parent) {
  if (w) UIManager::removeWidgetPurge(*w, parent);
  w.reset();
}

}  // namespace

LevelSelectionState& selectionState() {
  return resettableState<LevelSelectionState>("menus.levelSelection");
}

int episodeStars(int world) {
  int n = 0;
  const int levels = GameArbiter::getEpisodeLevelCount(world).value_or(0);
  for (int l = 1; l <= levels; ++l) n += getCollectableCount(world, l);
  return n;
}

int currentEpisode() { return selectionState().currentEpisode; }

// The carousel layer has to exist before buildCards adds cards to its node. The carousel, star
// bar, swipe layer and back button start at hidden positions and come in through showPage.
void createLevelSelectionUI() {
  LevelSelectionState& s = selectionState();
  if (s.ui) destroyLevelSelectionUI();  // never two screens
  s.ui = std::make_shared<LevelSelectionUI>();
  LevelSelectionUI& ui = *s.ui;
  buildBackButton(ui);
  ui.episodeLayer = std::make_shared<EpisodeLayer>(
      episodeCount, episodeButtonSpace, episodeBoundaryLeftFor(episodeCount), episodeBoundaryRight);
  ui.episodeLayer->setPos(UDIM(0, -1));
  ui.episodeNameBarText = makeLabel(nameFont(chineseText()), UDIM(0, -15.0 / 768));
  ui.episodeNameBarText->setText(episodeThumb(1)->name, kWhite, TEXT_ALIGN_CENTRE);
  ui.episodeNameBar = makeBar("UI/score/score_topbar.yaml", ui.episodeNameBarText);
  ui.collectionText = makeLabel(FONT_SMALL, UDIM(85.0 / 1024, -15.0 / 768));
  ui.collectionText->setText(starBarText(), kWhite, TEXT_ALIGN_RIGHT);
  ui.collectionBar = makeBar("UI/stage/stage_star_bar.yaml", ui.collectionText);
  buildCards(ui);
  buildChristmas(ui);
  buildLevelLayer(ui);
  ui.swipeLayer = std::make_shared<EpisodeSwipeWidget>(swipeBegin, swipeMoving, swipeEnd);
  ui.swipeLayer->setPos(UDIM(0, -1));
  UIManager::lift_z_order_begin();
  for (const UIRecordPtr& part : std::initializer_list<UIRecordPtr>{
           ui.levelLayer, ui.episodeLayer, ui.episodeNameBar, ui.swipeLayer, ui.collectionBar})
    UIManager::addWidget(part, ui.node());
  UIManager::lift_z_order_end();
  ui.episodeLayer->setZ(300);
  ui.collectionBar->setZ(400);
  UIManager::addWidget(s.ui);
}

// Can be called without a screen: the keys are removed and the rest is skipped. Children are
// purged before their parents, because each removal needs the parent's node.
void destroyLevelSelectionUI() {
  LevelSelectionState& s = selectionState();
  removeCarouselKeys();
  removeGridKeys();
  if (!s.ui) return;
  LevelSelectionUI& ui = *s.ui;
  destroyEpisodeLevels();
  for (auto& card : s.episodeButtons) purgeFrom(card, ui.episodeLayer->node());
  s.episodeButtons.clear();
  for (auto& c : s.episodeList) c.reset();
  purgeFrom(s.christmasEpisodeButton, ui.node());
  purgeFrom(ui.swipeLayer, ui.node());
  if (ui.keyButton) {
    purgeFrom(ui.keyText1, ui.keyButton->node());
    purgeFrom(ui.keyText2, ui.keyButton->node());
  }
  purgeFrom(ui.keyButton, ui.levelLayer->node());
  purgeFrom(ui.levelLayer, ui.node());
  purgeFrom(ui.collectionText, ui.collectionBar->node());
  purgeFrom(ui.collectionBar, ui.node());
  purgeFrom(ui.episodeNameBarText, ui.episodeNameBar->node());
  purgeFrom(ui.episodeNameBar, ui.node());
  purgeFrom(ui.episodeLayer, ui.node());
  if (ui.backButton) purgeFrom(s.hintA, ui.backButton->node());
  purgeFrom(ui.backButton, nullptr);
  UIManager::removeWidgetPurge(ui);
  // This must stay last, since ui refers to the object that is released.
  s.ui.reset();
}

void animateLevelSelectionOn(std::optional<int> prevState) {
  if (!selectionState().ui) {
    logWarning("Level selection: no screen to show");
    return;
  }
  // An empty previous state compares unequal, so the back button drops in then as well. Coming
  // from MS_SELECT_LEVEL it is left alone, matching the hide, which leaves it in place on the way
  // there.
  showPage(prevState != MS_SELECT_LEVEL);
}

// Only moves the parts out and keeps the screen object, so animateLevelSelectionOn can bring it
// back. The parts stay disabled until a show has finished.
void animateLevelSelectionOff(std::optional<int> nextState) {
  removeCarouselKeys();
  if (!selectionState().ui) return;
  enableParts(false);
  std::vector<ExecutionPtr> all;
  hideMoves(all, nextState != MS_SELECT_LEVEL);
  director().actions().push(std::make_unique<ConcurrentExecution>(nullptr, std::move(all)));
}

void refreshLevelSelectionUI() {
  LevelSelectionState& s = selectionState();
  if (!s.ui) return;
  LevelSelectionUI& ui = *s.ui;
  if (!s.levelButtons.empty()) refreshEpisodeLevelPageOnICloud();
  ui.collectionText->setText(starBarText(), kWhite, TEXT_ALIGN_RIGHT);
  if (!s.episodeButtons.empty()) {
    for (int i = 1; i <= episodeCount; ++i) {
      // Worlds that are still locked keep their card. Open ones are replaced even if they were
      // open before, because their star count may have changed.
      if (!isEpisodeUnlocked(i) && !allClearVersion) continue;
      auto& old = s.episodeButtons[i - 1];
      // The position is read before the purge empties old. As old is a reference into
      // episodeButtons, the assignment below updates that list, while episodeList needs its own
      // line.
      const Vec2 at = old->getPos();
      auto card = makeCard(i);
      card->setPos(at);
      purgeFrom(old, ui.episodeLayer->node());
      old = card;
      s.episodeList[i] = card;
      UIManager::addWidget(card, ui.episodeLayer->node());
    }
  }
  if (s.christmasEpisodeButton)
    s.christmasEpisodeButton->setStatistics(episodeStars(CHRISTMAS_EPISODE_INDEX), 60);
  if (s.carouselKeys) refreshMenu();
}

}  // namespace quop::selection
