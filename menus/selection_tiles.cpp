/*
 * Builds the tiles of world and level selection out of small child widgets and takes them apart
 * again. The constructors place labels and pictures, almost all at positions from
 * selectionLayout(), and attach them to the tile's node; cleanup() purges those children before
 * the base class cleans up. Statistics, prices and level numbers start as empty labels that the
 * setters fill later. A level tile also changes in place: an unlock goes to the save record first,
 * then the bitmap is reloaded and the item icons are rebuilt from that record.
 */
#include "menus/selection_tiles.h"

#include "core/constants.h"
#include "core/display.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/scene/event.h"
#include "engine/scene/transform.h"
#include "level/level_specials.h"
#include "menus/selection_tables.h"
#include "persist/progress.h"
#include "persist/save_data.h"
#include "ui/animation_widget.h"
#include "ui/labels.h"
#include "ui/pictures.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGold{0.95f, 0.77f, 0.42f, 1};
constexpr Color kDimGold{0.475f, 0.385f, 0.21f, 1};
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};

// Layout positions are kept as fractions, such as 230.0 / 1024, and UDIM turns them into what
// setPos() takes.
Vec2 at(Vec2 fraction) { return UDIM(fraction.x, fraction.y); }

std::shared_ptr<CustomFontLabel> label(const char* font, Vec2 where) {
  auto l = std::make_shared<CustomFontLabel>(std::nullopt, font);
  l->setText("", kWhite, TEXT_ALIGN_CENTRE);
  l->setPos(at(where));
  return l;
}

// The font and the colour follow one chineseText() answer taken at construction. Nothing here
// restyles the label afterwards, so a tile must be built again to follow a change of language.
std::shared_ptr<CustomFontLabel> nameLabel(const std::string& name, Color english, Color chinese,
                                           Vec2 where) {
  const bool zh = chineseText();
  auto l = label(nameFont(zh), where);
  l->setText(name, zh ? chinese : english, TEXT_ALIGN_CENTRE);
  return l;
}

std::shared_ptr<AnimationWidget> picture(const std::string& desc, Vec2 where) {
  auto p = std::make_shared<AnimationWidget>(std::nullopt, desc);
  p->setPos(at(where));
  return p;
}

std::string statistics(int got, int total) {
  return std::to_string(got) + "/" + std::to_string(total);
}

// Children in one bracket: each is drawn over the ones before it.
void addInBracket(UIWidget& parent, std::initializer_list<std::shared_ptr<UIWidget>> children) {
  UIManager::lift_z_order_begin();
  for (const auto& c : children) UIManager::addWidget(c, parent.node());
  UIManager::lift_z_order_end();
}

// Takes the pointer by reference so that the tile's own field is emptied after the removal. A
// child that was not made, or a second cleanup(), finds null and skips the removal.
template <class W>
void purge(UIWidget& parent, std::shared_ptr<W>& w) {
  if (w) UIManager::removeWidgetPurge(*w, parent.node());
  w.reset();
}

// Null marks a category without an icon; setWidgets() then skips it without using up a place in
// the row.
const char* itemIcon(int category) {
  switch (category) {
    case ITEM_KEY:
      return "UI/stage/stage_ico_key.yaml";
    case ITEM_SUIT:
      return "UI/stage/stage_ico_cloth.yaml";
    case ITEM_BIG_COIN:
      return "UI/stage/stage_ico_coin.yaml";
    default:
      return nullptr;
  }
}

}  // namespace

// --- ChristmasButton

ChristmasButton::ChristmasButton() : Button(std::nullopt, "UI/stage/stage_christmas.yaml") {
  const SelectionLayout& l = selectionLayout();
  lockWidget = picture("UI/stage/stage_locked_2.yaml", l.christmasLock);
  collectableText = label(FONT_SMALL, l.christmasStats);
  addInBracket(*this, {collectableText, lockWidget});
}

void ChristmasButton::setUnlocked(bool unlocked) {
  if (lockWidget) lockWidget->enable(!unlocked);
}

void ChristmasButton::setStatistics(int collectedCount, int totalCount) {
  // After cleanup() the label is null and a late call does nothing; the other setters of these
  // tiles test their child in the same way.
  if (collectableText)
    collectableText->setText(statistics(collectedCount, totalCount), kWhite, TEXT_ALIGN_CENTRE);
}

void ChristmasButton::cleanup() {
  purge(*this, lockWidget);
  purge(*this, collectableText);
  Button::cleanup();
}

// --- EpisodeButton

EpisodeButton::EpisodeButton(const std::string& descFile, const std::string& animationDescFile,
                             const std::string& episodeLabelContent,
                             ClickHandler reviewWidgetClickHandler)
    : Button(std::nullopt, descFile) {
  const SelectionLayout& l = selectionLayout();
  collectableText = label(FONT_SMALL, l.cardStats);
  episodeLabel = nameLabel(episodeLabelContent, kWhite, kGold, l.cardLabel);
  pic = picture(animationDescFile, l.cardPic);
  // The hint has a fixed position of its own, anchored at its left top corner and scaled to 0.6,
  // so a change in selectionLayout() does not move it.
  hintY = picture("UI/common/common_ouya_y_button.yaml", {230.0 / 1024, 132.0 / 768});
  hintY->setAlignmentLeftTop();
  if (Transform* t = hintY->transform()) t->setScale({0.6, 0.6});
  reviewer = std::make_shared<Button>(std::nullopt, "UI/stage/stage_movie.yaml");
  reviewer->setPos(at(l.cardReviewer));
  // The reviewer is a button in its own right with its own handler; the card's clickHandler is
  // separate and is not set here.
  reviewer->clickHandler = std::move(reviewWidgetClickHandler);
  // The list order is the drawing order: the picture covers the name where they overlap, and the
  // statistics come last, above the other children.
  addInBracket(*this, {episodeLabel, pic, reviewer, hintY, collectableText});
}

void EpisodeButton::setStatistics(int collectedCount, int totalCount) {
  if (collectableText)
    collectableText->setText(statistics(collectedCount, totalCount), kWhite, TEXT_ALIGN_CENTRE);
}

void EpisodeButton::cleanup() {
  purge(*this, pic);
  purge(*this, reviewer);
  purge(*this, episodeLabel);
  purge(*this, collectableText);
  purge(*this, hintY);
  Button::cleanup();
}

// --- LockedEpisodeButton

LockedEpisodeButton::LockedEpisodeButton(const std::string& descFile,
                                         const std::string& lockDescFile,
                                         const std::string& episodeLabelContent)
    : Button(std::nullopt, descFile) {
  const SelectionLayout& l = selectionLayout();
  pic = picture(lockDescFile, l.lockedPic);
  episodeLabel = nameLabel(episodeLabelContent, kGrey, kDimGold, l.lockedLabel);
  requiredText = label(FONT_SMALL, l.lockedPrice);
  addInBracket(*this, {episodeLabel, pic, requiredText});
}

// Shares requiredText with setPrice(), so the later of the two calls decides what the card shows.
// Right alignment keeps the last digit in place as the number grows.
void LockedEpisodeButton::setRequiredStarCount(int starCount) {
  if (requiredText) requiredText->setText(std::to_string(starCount), kWhite, TEXT_ALIGN_RIGHT);
}

void LockedEpisodeButton::setPrice(int episode) {
  if (requiredText)
    requiredText->setText(std::to_string(getPrice(episode)), kWhite, TEXT_ALIGN_RIGHT);
}

int LockedEpisodeButton::getPrice(int episode) {
  // A world without a price yields 0, which setPrice() prints as "0" instead of leaving the label
  // empty.
  return episode == 3 ? 4000 : episode == 4 ? 5400 : 0;
}

void LockedEpisodeButton::cleanup() {
  purge(*this, pic);
  purge(*this, episodeLabel);
  purge(*this, requiredText);
  Button::cleanup();
}

// --- ComingEpisodeButton

ComingEpisodeButton::ComingEpisodeButton(const std::string& descFile)
    : Button(std::nullopt, descFile) {
  const bool zh = chineseText();
  episodeText1 =
      nameLabel(zh ? "敬请期待" : "COMING SOON", kWhite, kGold, selectionLayout().cardLabel);
  addInBracket(*this, {episodeText1});
}

void ComingEpisodeButton::cleanup() {
  purge(*this, episodeText1);
  Button::cleanup();
}

// --- LevelButton

LevelButton::LevelButton(const std::string& descFile, bool isLocked, const std::vector<int>* list,
                         int episodeIndex, int levelIndex)
    : Button(std::nullopt, descFile) {
  levelText = label(FONT_SMALL, selectionLayout().levelNumber);
  addInBracket(*this, {levelText});
  // Must be set before setWidgets(), which reads it: the field defaults to true, and an open tile
  // would otherwise be built without its icons.
  locked = isLocked;
  // Keeps a copy, because changeLook() needs the list again at an unlock, when the caller's vector
  // may be gone. A null list leaves the optional empty.
  if (list) widgetList = *list;
  setWidgets(list, episodeIndex, levelIndex);
}

int LevelButton::getPrice(int episode, int level) { return getLevelPrice(episode, level); }

void LevelButton::setWidgets(const std::vector<int>* list, int episodeIndex, int levelIndex) {
  // The old icons go before any early return, so repeated calls do not pile icons up and a tile
  // that should now show none keeps none.
  for (auto& w : widgets)
    if (w) UIManager::removeWidgetPurge(*w, node());
  widgets.clear();
  if (locked) return;
  if (!list || !isLevelPlayed(episodeIndex, levelIndex)) return;
  const SelectionLayout& l = selectionLayout();
  const std::optional<int> costume = level2ItemId(episodeIndex, levelIndex);
  double x = l.itemX;
  UIManager::lift_z_order_begin();
  for (int category : *list) {
    const char* icon = itemIcon(category);
    // A skipped category leaves x alone, so the icons that do appear stay packed. They run
    // leftwards: the first at itemX, the second at itemX - itemStep, the third at itemX - 2 *
    // itemStep, even if a category between them was left out.
    if (!icon || !canSpecialItemAppear(episodeIndex, levelIndex, category, costume)) continue;
    auto w = picture(icon, {x, l.itemY});
    x -= l.itemStep;
    UIManager::addWidget(w, node());
    w->liftZ();
    widgets.push_back(w);
  }
  UIManager::lift_z_order_end();
}

void LevelButton::setIndexText(int index, Color color) {
  if (!levelText) return;
  levelText->setPos(at(selectionLayout().levelNumber));
  levelText->setText(std::to_string(index), color, TEXT_ALIGN_CENTRE);
}

void LevelButton::changeLook(const char* descFile, int episodeIndex, int level) {
  if (BitmapSource* source = bitmapSource()) source->load(uiDescription(descFile));
  enable(true);  // shows the frame "normal" of the new look
  // Cleared before the rebuild, because setWidgets() stops early on a locked tile. The icons also
  // need the level's save record, which is why unlock() and unlockNormalLevel() write it before
  // they come here.
  locked = false;
  setWidgets(widgetList ? &*widgetList : nullptr, episodeIndex, level);
}

void LevelButton::unlockAppearance(int episodeIndex, int level) {
  changeLook(tileDescFile(TileKind::OpenExtra), episodeIndex, level);
}

void LevelButton::unlockNormalAppearance(int episodeIndex, int level) {
  changeLook(tileDescFile(TileKind::OpenNormal), episodeIndex, level);
}

// No balance is checked in this method, so the price must be known to be covered before the call.
// The save precedes the new look, so a tile the player sees open has already been stored.
void LevelButton::unlockNormalLevel(int episodeIndex, int level) {
  unlockLevel(episodeIndex, level);
  persistSaveData();
  unlockNormalAppearance(episodeIndex, level);
}

void LevelButton::unlock(int episodeIndex, int level) {
  unlockExtraLevel(episodeIndex, level);
  persistSaveData();
  unlockAppearance(episodeIndex, level);
}

void LevelButton::clearCollection() {
  for (auto& w : colletableWidgets)
    if (w) UIManager::removeWidgetPurge(*w, node());
  colletableWidgets.clear();
}

void LevelButton::setCollectionCount(int count) {
  const SelectionLayout& l = selectionLayout();
  // Starting from nothing makes the call repeatable. A count of 2 fills starX[0] and starX[1], 5
  // still gives three stars, and 0 or less leaves none.
  clearCollection();
  for (int i = 0; i < count && i < 3; ++i) {
    auto star = picture(collectableDescFile, {l.starX[i], l.starY});
    // A press and a release on a star act as on the tile under it.
    if (EventReceiver* in = star->input()) {
      // The tile owns the star, so a strong pointer to the tile in the star's handler would form a
      // cycle. weak_from_this() is empty until a shared_ptr owns the tile, so stars added from a
      // constructor would not pass clicks on.
      std::weak_ptr<UIRecord> self = weak_from_this();
      in->onMouse = [self](EventReceiver&, const Event& e) {
        if (e.type == EventType::MouseButtonUp || e.type == EventType::TouchEnd) {
          // Locking keeps the tile alive while its handler runs, even if that handler closes the
          // screen.
          if (auto tile = std::static_pointer_cast<LevelButton>(self.lock()))
            if (tile->node() && tile->clickHandler) tile->clickHandler();
          return true;
        }
        return e.type == EventType::MouseButtonDown || e.type == EventType::TouchBegin;
      };
    }
    UIManager::lift_z_order_begin();
    UIManager::addWidget(star, node());
    UIManager::lift_z_order_end();
    colletableWidgets.push_back(star);
  }
}

void LevelButton::cleanup() {
  // The children are removed from this tile's node(), so that happens before the base class
  // clean-up.
  clearCollection();
  for (auto& w : widgets)
    if (w) UIManager::removeWidgetPurge(*w, node());
  widgets.clear();
  purge(*this, levelText);
  Button::cleanup();
}

}  // namespace quop
