/*
 * Runs the profile screen: a list of player names with buttons to play, add, rename and delete,
 * and a greeting on the title that opens it. The widgets are shared through one ProfileState,
 * which handlers and animations look up again when they run. An edit goes from a button through an
 * entry box or dialog to the profile functions, and replaceList then rebuilds the list from the
 * save. createProfileUI must come before animateOnProfile, which moves the screen in and enables
 * its buttons; setupProfile publishes the calls under the names the title uses.
 */
#include "menus/profile_screen.h"

#include <initializer_list>

#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/display.h"
#include "core/execution.h"
#include "core/module_state.h"
#include "core/visual_actions.h"
#include "engine/base/log.h"
#include "engine/gfx/render.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/value.h"
#include "engine/services/device.h"
#include "menus/menu_names.h"
#include "persist/editions.h"
#include "persist/profiles.h"
#include "persist/save_data.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/common_dialog.h"
#include "ui/input_widget.h"
#include "ui/labels.h"
#include "ui/ui_manager.h"
#include "ui/ui_stack.h"

namespace quop::profile {
namespace {

constexpr int kScreenZ = 800;
constexpr int kGreetingZ = 700;
constexpr const char* kTitleFont = "berlin_sans_fb_demi_27.yaml";
constexpr const char* kNameFont = "showcard_30.yaml";
constexpr const char* kRowPicture = "UI/profile/profile_item_background_2.yaml";
constexpr const char* kSelectedRowPicture = "UI/profile/profile_item_background.yaml";
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGrey{0.5, 0.5, 0.5, 1};
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kInk{0.23, 0.16, 0.1, 1};

// A length of the 768-high design screen on this one.
double units(double v) { return v * displayConstants().FAKE_SCREEN_HEIGHT / 768.0; }

// Empty when no profile is current, so the greeting then shows no text.
std::string greetingText() {
  const auto name = getCurrentProfileName();
  return name ? "Hello, " + *name : std::string();
}

void tell(const char* msg, const char* button = "OK") {
  std::make_shared<CommonDialog>(msg, button)->go();
}

// A missing list and an empty one look the same to the callers.
std::vector<std::string> names() {
  return getAllProfileNames().value_or(std::vector<std::string>{});
}

std::shared_ptr<TextButton> textButton(const char* caption, int row, ClickHandler click) {
  auto label = std::make_shared<CustomFontLabel>(caption, kNameFont);
  auto b = std::make_shared<TextButton>(BLANK_BUTTON_PICTURE, label);
  // Rows stand 80 design units apart: row 0 at 180 of 768, row 3 at 420.
  b->setPos(UDIM(700.0 / 1024, (180.0 + 80.0 * row) / 768));
  b->clickHandler = std::move(click);
  return b;
}

// The four buttons are used without a null check, so this may run only after createProfileUI has
// made them all. Without a screen it does nothing.
void enableButtons(bool on) {
  if (ProfileUI* p = profileState().profileUI.get())
    for (auto* b :
         {p->okButton.get(), p->addButton.get(), p->renameButton.get(), p->deleteButton.get()})
      b->enable(on);
}

// The list built again from the save record, where the old one stood.
void replaceList() {
  ProfileUI* p = profileState().profileUI.get();
  if (!p || !p->node()) return;
  int z = 0;
  if (p->list) {
    // Remembered so that the new list takes the old one's place in the drawing order.
    z = p->list->getZ();
    UIManager::removeWidgetPurge(*p->list, p->node());
  }
  // The new list selects the current profile by itself; a different row picked in the old list is
  // forgotten.
  p->list = std::make_shared<ListWidget>(getAllProfileNames());
  p->list->setPos(UDIM(280.0 / 1024, 100.0 / 768));
  UIManager::addWidget(p->list, p->node());
  p->list->setZ(z);
}

// Nothing when there is no screen, no list or no row picked.
std::optional<std::string> selectedName() {
  ProfileUI* p = profileState().profileUI.get();
  return p && p->list ? p->list->getSelectedItemStr() : std::nullopt;
}

// An entry box; OK gives its content to `onOk`.
void openEntryBox(const std::string& prompt, std::function<void(const std::string&)> onOk) {
  auto box = std::make_shared<InputWidget>(prompt);
  // The handler is kept by the box, so a shared pointer in it would keep the box alive for good.
  // The plain pointer is valid as long as the handler's owner is.
  InputWidget* raw = box.get();
  box->setConfirmHandler([raw, prompt, onOk = std::move(onOk)] {
    std::string content = raw->getContent();
    // An untouched box still holds its prompt, which is no name the player gave (and the
    // prompts are longer than a name may be).
    if (content == prompt && utf8Length(prompt) > InputWidget::maxLength) content.clear();
    // An untouched box with a long prompt arrives here as an empty string, which the callers treat
    // as a refusal. A rename box has the old name as its prompt; within the length limit, that
    // name passes through as typed.
    onOk(content);
  });
  box->go();
  profileState().entryBox = box;
  logInfo("Profile: asking for a name (", prompt, ")");
}

void pushProfileState() {
  UIStack::push(MS_PROFILE, animateOnProfile, animateOffProfile, animateOnProfile,
                animateOffProfile);
}

void buildGreeting(ProfileState& st) {
  st.profileLabel = std::make_shared<CustomFontLabel>(std::nullopt, kTitleFont);
  st.profileLabel->setPos(UDIM(52.0 / 1024, 668.0 / 768));
  const std::string text = greetingText();
  if (!text.empty()) st.profileLabel->setText(text, kWhite);
  UIManager::addWidget(st.profileLabel);
  st.profileLabel->setZ(kGreetingZ);
  // The box keeps the size of this moment's text.
  const Vec2 size = st.profileLabel->getRect();
  EventReceiver* r = st.profileLabel->gameObject()->add<EventReceiver>();
  r->setBox(0, 0, size.x, size.y);
  // The handlers below sit on the label's own game object, so they hold the label weakly and do
  // nothing once it is gone.
  auto label = std::weak_ptr<CustomFontLabel>(st.profileLabel);
  auto reset = [label](Color c) {
    // The name is read again at each change of colour, so the greeting follows a switch of
    // profile.
    if (auto l = label.lock()) l->setText(greetingText(), c);
  };
  r->onMouseEnter = [reset](EventReceiver&, const Event&) {
    reset(kGrey);
    return true;
  };
  r->onMouseLeave = [reset](EventReceiver&, const Event&) {
    reset(kWhite);
    return true;
  };
  r->onMouse = [reset](EventReceiver&, const Event& e) {
    // Only a release over the greeting opens the screen; a press, or a release that ended away
    // from it, has no effect.
    if (e.type == EventType::MouseButtonUp && !e.away) {
      AudioManager::play("UI_click");
      reset(kWhite);
      pushProfileState();
    }
    return true;
  };
  // A plain pointer to a component owned by the label's game object, so it must be dropped
  // together with the label, as destroyProfileUI does.
  st.labelInput = r;
}

}  // namespace

ListWidget::ListWidget(const std::optional<std::vector<std::string>>& playerRecords) {
  background =
      std::make_shared<AnimationWidget>(std::nullopt, "UI/profile/profile_background.yaml");
  background->setAlignmentLeftTop();
  UIManager::addWidget(background, node());
  background->setZ(-20);
  title = std::make_shared<CustomFontLabel>("PROFILE", kTitleFont);
  // In the panel's ink: white does not read on the light panel.
  title->setText("PROFILE", kInk);
  title->setPos(units(24), units(16));
  UIManager::addWidget(title, node());
  // The panel must exist by now: its width is what the row pictures and captions are centred on.
  const double width = background->getRect().x;
  const auto current = getCurrentProfileName();
  std::optional<size_t> currentRow;
  const std::vector<std::string> rows = playerRecords.value_or(std::vector<std::string>{});
  for (size_t k = 0; k < rows.size(); ++k) {
    // The middle of row k in design units: 110 for the first row, 170 for the second, 230 for the
    // third, then scaled to the screen.
    const double mid = units(110 + 60.0 * k);
    auto bg = std::make_shared<AnimationWidget>(std::nullopt, kRowPicture);
    bg->setAlignmentLeftTop();
    bg->setPos((width - bg->getRect().x) / 2, mid - bg->getRect().y / 2);
    // Captures this, and the list is replaced after every edit, so the handler is wrapped in a
    // guard tied to the widget.
    bg->clickHandler = guard<bool>([this, k] {
      select(k);
      return true;
    });
    auto label = std::make_shared<CustomFontLabel>(std::nullopt, kNameFont);
    label->setText(rows[k], kBlack, TEXT_ALIGN_CENTRE);
    // The text has to be set first, because half its measured height is taken off the row's
    // middle.
    label->setPos(width / 2, mid - label->getRect().y / 2);
    UIManager::addWidget(bg, node());
    bg->setZ(5);
    UIManager::addWidget(label, node());
    label->setZ(10);
    itemBgs.push_back(bg);
    items.push_back(label);
    // Should two rows bear the current name, the later one wins.
    if (current && rows[k] == *current) currentRow = k;
  }
  // Waits until all rows exist, since select refuses an index without an item and repaints every
  // row.
  if (currentRow) select(*currentRow);
}

// Marks row k and unmarks the others by swapping their pictures. An index past the end leaves the
// selection as it was.
void ListWidget::select(size_t k) {
  if (k >= items.size()) return;
  for (size_t i = 0; i < itemBgs.size(); ++i) {
    itemBgs[i]->changeAnimation(i == k ? kSelectedRowPicture : kRowPicture);
    // Set again after the change of picture, so that the row keeps hanging from its top left
    // corner.
    itemBgs[i]->setAlignmentLeftTop();
  }
  currentSelected = items[k];
}

// The caption doubles as the profile's key: the play, rename and delete actions get nothing but
// this text.
std::optional<std::string> ListWidget::getSelectedItemStr() const {
  if (!currentSelected) return std::nullopt;
  return currentSelected->getCaption();
}

// The children are taken off while the list still has its node, so the base cleanup must come
// last.
void ListWidget::cleanup() {
  for (auto& l : items) UIManager::removeWidgetPurge(*l, node());
  for (auto& b : itemBgs) UIManager::removeWidgetPurge(*b, node());
  items.clear();
  itemBgs.clear();
  currentSelected.reset();
  if (title) UIManager::removeWidgetPurge(*title, node());
  if (background) UIManager::removeWidgetPurge(*background, node());
  title.reset();
  background.reset();
  UIWidget::cleanup();
}

ProfileState& profileState() { return resettableState<ProfileState>("menus.profile"); }

bool profileScreenWanted() { return savesProfileSet(); }

std::shared_ptr<ProfileUI> createProfileUI() {
  ProfileState& st = profileState();
  // Called twice, this replaces the old screen and greeting. The destroy call assigns a fresh
  // state into the shared record, so `st` can still be used after it.
  if (st.profileUI) destroyProfileUI();
  auto p = std::make_shared<ProfileUI>();
  // Starts a full screen height away; animateOnProfile brings it to 0.
  p->setPos(UDIM(0, -1));
  st.profileUI = p;
  p->list = std::make_shared<ListWidget>(getAllProfileNames());
  p->list->setPos(UDIM(280.0 / 1024, 100.0 / 768));
  buildGreeting(st);
  p->okButton = textButton("OK", 0, [] {
    onClickOK();
    return true;
  });
  p->addButton = textButton("ADD", 1, [] {
    onClickAdd();
    return true;
  });
  p->renameButton = textButton("RENAME", 2, [] {
    onClickRename();
    return true;
  });
  p->deleteButton = textButton("DELETE", 3, [] {
    onClickDelete();
    return true;
  });
  UIManager::lift_z_order_begin();
  for (const UIRecordPtr& w : std::initializer_list<UIRecordPtr>{
           p->okButton, p->addButton, p->deleteButton, p->renameButton, p->list})
    UIManager::addWidget(w, p->node());
  UIManager::lift_z_order_end();
  UIManager::addWidget(p);
  p->setZ(kScreenZ);
  enableButtons(false);  // until the screen has dropped in
  return p;
}

void destroyProfileUI() {
  ProfileState& st = profileState();
  // The local copy keeps the screen alive while its children are removed from its node, and then
  // the screen itself.
  if (std::shared_ptr<ProfileUI> p = st.profileUI) {
    for (const UIRecordPtr& w : std::initializer_list<UIRecordPtr>{
             p->okButton, p->addButton, p->deleteButton, p->renameButton, p->list})
      if (w && p->node()) UIManager::removeWidgetPurge(*w, p->node());
    UIManager::removeWidgetPurge(*p);
  }
  if (st.profileLabel) UIManager::removeWidgetPurge(*st.profileLabel);
  // Also forgets the entry box and the pointer to the greeting's receiver, which died with the
  // label.
  st = ProfileState{};
}

void refreshProfileLabel() {
  if (CustomFontLabel* l = profileState().profileLabel.get()) l->setText(greetingText(), kWhite);
}

void enableProfileLabel(bool enabled) {
  if (CustomFontLabel* l = profileState().profileLabel.get()) l->setVisible(enabled);
}

// Refuses with a message when there is no profile or none is picked. Otherwise it switches the
// profile, saves, updates the greeting and leaves the screen.
void onClickOK() {
  AudioManager::play("UI_click");
  if (names().empty()) return tell("Please create one profile\nat least :)");
  const auto selected = selectedName();
  if (!selected) return tell("Please select one profile\nto play.");
  // Read before the switch, as it is compared with the new name at the end.
  const auto before = getCurrentProfileName();
  replaceCurrentProfile(*selected);
  persistSaveData();
  logInfo("Profile: playing as ", *selected);
  refreshProfileLabel();
  UIStack::pop();
  // Progress belongs to a profile, so another player needs the level selection built anew.
  // Confirming the same profile leaves it alone.
  if (getCurrentProfileName() != before) {
    destroyLevelSelectionUI();
    createLevelSelectionUI();
  }
}

void onClickAdd() {
  AudioManager::play("UI_click");
  // Checked before the box opens, so a player at the limit is not asked for a name that could not
  // be stored.
  if (names().size() >= MAX_PROFILES)
    return tell("Please delete one profile\nto save more.", "Got it!");
  const bool someone = getCurrentProfileName().has_value();
  openEntryBox(someone ? "type your name" : "create your profile", [](const std::string& name) {
    // OK with an empty or refused name opens a new box through onClickAdd, so the question repeats
    // until a name is accepted or the limit stops it.
    if (!name.empty() && addProfile(name))
      logInfo("Profile: added ", name);
    else
      onClickAdd();
    replaceList();
  });
}

void onClickRename() {
  AudioManager::play("UI_click");
  if (names().empty()) return tell("No profile to rename.");
  const auto selected = selectedName();
  if (!selected) return tell("Please select one profile.");
  // The old name is copied into the handler, so the rename still applies to it if another row is
  // picked while the box is open.
  openEntryBox(*selected, [old = *selected](const std::string& name) {
    // Refused: the box again, over the old list and its selection.
    if (name.empty() || !renameProfile(old, name)) onClickRename();
    replaceList();
  });
}

void onClickDelete() {
  AudioManager::play("UI_click");
  const auto selected = selectedName();
  // Unlike the other buttons, this one stays silent when no row is picked.
  if (!selected) return;
  auto dialog = std::make_shared<CommonDialog>("Are you sure to delete this\nprofile?", "YES",
                                               std::string("NO"));
  dialog->setConfirmHandler([name = *selected] {
    // Counted before the removal: with a single profile this is 1 now and would be 0 afterwards.
    const bool last = names().size() == 1;
    removeProfile(name);
    // Removing the last profile leads straight to creating another, as onClickOK does not let the
    // player go on without one.
    if (last) onClickAdd();
    replaceList();
  });
  dialog->go();
}

// Moves the screen in and the greeting out at the same time. The state given by the stack is
// ignored, since the movement is the same from everywhere.
void animateOnProfile(std::optional<int>) {
  ProfileState& st = profileState();
  ProfileUI* p = st.profileUI.get();
  if (!p) return;
  enableButtons(false);
  std::vector<ExecutionPtr> parts;
  if (CustomFontLabel* l = st.profileLabel.get()) {
    std::vector<ExecutionPtr> seq;
    // The greeting is hidden first and moves away unseen; animateOffProfile does the opposite,
    // showing it once it is home.
    seq.push_back(
        std::make_unique<CallbackExecution>(nullptr, l->guarded([l] { l->setVisible(false); })));
    const Vec2 away = UDIM(50.0 / 1024, -110.0 / 768);
    seq.push_back(std::make_unique<MoveToExecution>(l->gameObject(), 0.3, away.x, away.y));
    parts.push_back(std::make_unique<SequenceExecution>(nullptr, std::move(seq)));
  }
  std::vector<ExecutionPtr> drop;
  // Target heights as parts of the screen: from -1 past the rest position to 0.026, back to
  // -0.013, then to 0, in ever shorter steps.
  for (auto [t, y] : {std::pair{0.3, 0.026}, {0.2, -0.013}, {0.1, 0.0}}) {
    const Vec2 to = UDIM(0, y);
    drop.push_back(std::make_unique<MoveToExecution>(p->gameObject(), t, to.x, to.y));
  }
  // Last in the sequence, so the buttons work only once the screen rests. Without a current
  // profile the entry box opens by itself at that point.
  drop.push_back(std::make_unique<CallbackExecution>(nullptr, p->guarded([] {
    enableButtons(true);
    if (!getCurrentProfileName()) onClickAdd();
  })));
  parts.push_back(std::make_unique<SequenceExecution>(nullptr, std::move(drop)));
  director().actions().push(std::make_unique<ConcurrentExecution>(nullptr, std::move(parts)));
}

void animateOffProfile(std::optional<int>) {
  ProfileState& st = profileState();
  ProfileUI* p = st.profileUI.get();
  if (!p) return;
  // Nothing here enables them again; the next animateOnProfile does so when it ends.
  enableButtons(false);
  std::vector<ExecutionPtr> parts;
  if (CustomFontLabel* l = st.profileLabel.get()) {
    std::vector<ExecutionPtr> seq;
    const Vec2 home = UDIM(52.0 / 1024, 668.0 / 768);
    seq.push_back(std::make_unique<MoveToExecution>(l->gameObject(), 0.3, home.x, home.y));
    seq.push_back(
        std::make_unique<CallbackExecution>(nullptr, l->guarded([l] { l->setVisible(true); })));
    parts.push_back(std::make_unique<SequenceExecution>(nullptr, std::move(seq)));
  }
  std::vector<ExecutionPtr> lift;
  // The entrance mirrored, with growing steps. It ends at -1, where createProfileUI first put the
  // screen, so the next entrance starts from the same place.
  for (auto [t, y] : {std::pair{0.1, -0.013}, {0.2, 0.026}, {0.3, -1.0}}) {
    const Vec2 to = UDIM(0, y);
    lift.push_back(std::make_unique<MoveToExecution>(p->gameObject(), t, to.x, to.y));
  }
  parts.push_back(std::make_unique<SequenceExecution>(nullptr, std::move(lift)));
  director().actions().push(std::make_unique<ConcurrentExecution>(nullptr, std::move(parts)));
}

void setupProfile() {
  // Wraps a function without a result into one that returns an empty value, as the function table
  // expects.
  auto define = [](const char* name, std::function<void(CallArgs)> f) {
    functions().define(name, [f = std::move(f)](CallArgs a) -> Value {
      f(a);
      return {};
    });
  };
  // Only creation asks whether this edition has profiles. Where it has none, the other four names
  // find an empty state and change nothing on screen.
  define(CREATE_PROFILE_UI, [](CallArgs) {
    if (profileScreenWanted()) createProfileUI();
  });
  define(DESTROY_PROFILE_UI, [](CallArgs) { destroyProfileUI(); });
  define(ANIMATE_ON_PROFILE, [](CallArgs) { animateOnProfile(); });
  define(ANIMATE_OFF_PROFILE, [](CallArgs) { animateOffProfile(); });
  define(ENABLE_PROFILE_LABEL, [](CallArgs a) {
    // A call without an argument counts as false and hides the greeting.
    const Value& v = a.empty() ? Value() : a[0];
    enableProfileLabel(v.asBool(false));
  });
}

}  // namespace quop::profile
