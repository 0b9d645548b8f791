// One cell of the shop's grid.
#include <cmath>

#include "core/constants.h"
#include "core/display.h"
#include "core/module_state.h"
#include "core/user_component_types.h"
#include "core/visual_actions.h"
#include "engine/base/time.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/field.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "menus/shop_catalogue.h"
#include "menus/shop_internal.h"
#include "menus/shop_screen.h"
#include "persist/economy.h"
#include "ui/animation_widget.h"
#include "ui/ticker.h"
#include "ui/ui_manager.h"

namespace quop::shop {
namespace {

constexpr const char* kFramePicture = "UI/shop/shop_item_container.yaml";
constexpr const char* kLockPicture = "UI/shop/shop_thumb_lock.yaml";
constexpr const char* kOstOverlayPicture = "UI/shop/shop_ost_rotation.yaml";
constexpr const char* kOstDiscPicture = "UI/shop/600-1_thumb.yaml";
// The disc's turning flag, in its per-update function's record.
inline constexpr Field<bool> DISC_START{"start"};
// Radians the disc turns per second of preview.
constexpr double kDiscSpeed = 30;

// One selection serves the whole shop, not one per cell. The buy, unlock and equip handlers read
// it when they are pressed, and it is null until a row is chosen.
struct SelectionState {
  GenericItemPtr currentSelected;
};

// The row that coinsTab() makes in the standard edition; it alone gives a cell the disc and
// overlay.
bool isSoundtrackLink(const GenericItem& item) {
  return item.getCategory() == ITEM_MUSIC && item.getId() == 1;
}

std::shared_ptr<AnimationWidget> centredPicture(const char* desc) {
  auto w = std::make_shared<AnimationWidget>(std::nullopt, desc);
  w->setAlignmentCenter();
  return w;
}

}  // namespace

GenericItemPtr& ItemContainer::currentSelected() {
  return resettableState<SelectionState>("menus.shopSelection").currentSelected;
}

ItemContainer::ItemContainer(GenericItemPtr genericItem) {
  GameObject* go = gameObject();
  sprite_ = go->add<Sprite>();
  sprite_->setAlignment(SpriteAlignment::Center);
  bitmapSource_ = go->add<BitmapSource>();
  frame = centredPicture(kFramePicture);
  lock = centredPicture(kLockPicture);
  lock->setPos(UDIM(25.0 / 1024, 25.0 / 768));
  UIManager::addWidget(frame, node());
  UIManager::addWidget(lock, node());
  frame->setZ(1);
  lock->setZ(2);
  frame->setVisible(false);
  lock->setVisible(false);
  // The cell's box: the frame's size about its centre.
  const Vec2 size = frame->getRect();
  input_ = go->add<EventReceiver>();
  // The picture is centred on the node, so the box starts at minus half its size: a frame of 100
  // by 80 gives -50, -40, 100, 80.
  input_->setBox(-size.x / 2, -size.y / 2, size.x, size.y);
  // Releases outside the box are wanted too: they carry e.away, and onPointer() uses them to end a
  // press without choosing.
  input_->releaseAway = true;
  input_->onMouse = guard<bool, EventReceiver&, const Event&>(
      [this](EventReceiver&, const Event& e) { return onPointer(e); });
  // Losing focus drops a pending press, so a later release does not count as a choice.
  input_->onLostFocus =
      guard<void, EventReceiver&>([this](EventReceiver&) { mouseTracking = false; });
  genericItem_ = std::move(genericItem);
  // Only the thumbnail is loaded here. The padlock stays hidden and no disc exists until
  // setGenericItem() has looked at the row.
  if (genericItem_)
    bitmapSource_->load(std::string(BITMAPSOURCE_FOLDER) + "UI/shop/" +
                        genericItem_->getThumbFilename());
}

Vec2 ItemContainer::getRect() const {
  return input_ ? Vec2{input_->width, input_->height} : Vec2{};
}

bool ItemContainer::onPointer(const Event& e) {
  const bool down = e.type == EventType::MouseButtonDown || e.type == EventType::TouchBegin;
  const bool up = e.type == EventType::MouseButtonUp || e.type == EventType::TouchEnd;
  if (down) {
    mouseTracking = true;
    return true;
  }
  if (!up) return false;
  // A choice needs both press and release on this cell. After a press here and a release elsewhere
  // e.away is true; after a press that began elsewhere mouseTracking is false. Either way the
  // release is left unclaimed.
  const bool chosen = mouseTracking && !e.away;
  // Reset before choose(), whose handler may close the screen.
  mouseTracking = false;
  if (chosen) choose();
  return chosen;
}

void ItemContainer::choose() {
  if (!genericItem_) return;  // an empty cell changes nothing
  // Stored before the handler runs, so that the handler already finds the new selection.
  currentSelected() = genericItem_;
  if (onSelect) {
    auto hold = shared_from_this();  // the handler may close the screen
    // Calls a copy, so that replacing onSelect from within the handler does not destroy the
    // function being run.
    std::function<void()> f = onSelect;
    f();
  }
}

// Only hides the picture. Ownership lives in the save record, and the next setGenericItem() works
// the padlock out afresh from it.
void ItemContainer::unlock() { lock->setVisible(false); }

void ItemContainer::setGenericItem(GenericItemPtr item) {
  genericItem_ = std::move(item);
  if (!genericItem_) {
    lock->setVisible(false);
    bitmapSource_->clear();
    return;
  }
  const GenericItem& row = *genericItem_;
  // Only equipment can show the padlock; a consumable such as the key stays without one even when
  // the player has none.
  lock->setVisible(row.getType() == TYPE_EQUIPMENT && !hasItem(row));
  bitmapSource_->load(std::string(BITMAPSOURCE_FOLDER) + "UI/shop/" + row.getThumbFilename());
  // The disc and overlay are built once, when the cell first receives the soundtrack link, and
  // kept after that. Later rows only switch their visibility, and a cell that never held the link
  // stops here.
  if (!animeMask) {
    if (!isSoundtrackLink(row)) return;
    animeMask = centredPicture(kOstOverlayPicture);
    animeOst = centredPicture(kOstDiscPicture);
    animeMask->pauseAnimation(true);
    UIManager::addWidget(animeOst, node());
    UIManager::addWidget(animeMask, node());
    animeOst->setZ(getZ() + 5);
    animeMask->setZ(getZ() + 10);
    discTurner_ = addTicker(*animeOst->gameObject(), GENERIC_USERSCRIPT_TYPE, [](UserComponent& c) {
      // The ticker stays attached and idles while the flag is off, so a preview starts and stops
      // by the flag alone.
      if (!DISC_START.get(c.extraData())) return;
      if (Transform* t = c.gameObject() ? c.gameObject()->transform() : nullptr)
        t->setRotation(std::fmod(t->rotation() + kDiscSpeed * FIXED_UPDATE_INTERVAL, 2 * M_PI));
    });
    DISC_START.set(discTurner_->extraData(), false);
    return;
  }
  // The disc shows on the coins tab only, whatever row the cell holds there.
  const bool coins = shopState().tabIndex == COINTABINDEX;
  animeMask->setVisible(coins);
  animeOst->setVisible(coins);
}

bool ItemContainer::discTurning() const {
  // A cell without a disc has no ticker and reports false; setDiscTurning() likewise does nothing
  // there.
  UserComponent* c = discTurner_.get();
  return c && DISC_START.get(c->extraData());
}

void ItemContainer::setDiscTurning(bool on) {
  if (UserComponent* c = discTurner_.get()) DISC_START.set(c->extraData(), on);
}

void ItemContainer::setSelected(bool selected) {
  // An empty cell cannot show the frame, even when asked to be selected.
  if (!genericItem_ || !selected) {
    frame->setVisible(false);
    return;
  }
  frame->setVisible(true);
  // Queued at every selecting call, so choosing the selected cell again replays the pop.
  director().actions().push(std::make_unique<PopExecution>(frame->gameObject(), 0.15, 1.25));
}

void ItemContainer::cleanup() {
  // The loop goes over the addresses of the fields so that each one is emptied as well. unlock(),
  // setSelected() and setGenericItem() use the lock or frame without a null test, so they belong
  // before this call.
  for (auto* part : {&lock, &frame, &animeMask, &animeOst})
    if (*part) {
      UIManager::removeWidgetPurge(**part, node());
      part->reset();
    }
  UIWidget::cleanup();
}

}  // namespace quop::shop
