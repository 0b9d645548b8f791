// The distributor edition's profile screen: the list of named profiles with OK, ADD, RENAME
// and DELETE, over the title; and the greeting "Hello, <name>" at the title's lower left that
// opens it. Built with the title on desktops of that edition, taken down with it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/handle.h"
#include "ui/widget.h"

namespace quop {
class AnimationWidget;
class CustomFontLabel;
class EventReceiver;
class InputWidget;
class TextButton;
}  // namespace quop

namespace quop::profile {

inline constexpr int MAX_PROFILES = 5;

// The names, one row each, in a panel; at most one row selected.
class ListWidget : public UIWidget {
 public:
  // `playerRecords`: the names, or nothing before the first profile. The current profile's
  // row starts selected.
  explicit ListWidget(const std::optional<std::vector<std::string>>& playerRecords);
  void cleanup() override;
  // The selected row's name, or nothing.
  std::optional<std::string> getSelectedItemStr() const;
  // As a click on row k (0-based).
  void select(size_t k);
  std::shared_ptr<AnimationWidget> background;
  std::shared_ptr<CustomFontLabel> title;
  std::vector<std::shared_ptr<CustomFontLabel>> items;
  std::vector<std::shared_ptr<AnimationWidget>> itemBgs;
  std::shared_ptr<CustomFontLabel> currentSelected;
};

class ProfileUI : public UIWidget {
 public:
  std::shared_ptr<ListWidget> list;
  std::shared_ptr<TextButton> okButton, addButton, renameButton, deleteButton;
};

struct ProfileState {
  std::shared_ptr<ProfileUI> profileUI;
  std::shared_ptr<CustomFontLabel> profileLabel;
  Handle<EventReceiver> labelInput;
  // The entry box while one is open.
  std::weak_ptr<InputWidget> entryBox;
};
ProfileState& profileState();

// Whether this run has the screen: the distributor edition on a device without touch.
bool profileScreenWanted();

std::shared_ptr<ProfileUI> createProfileUI();
void destroyProfileUI();
void animateOnProfile(std::optional<int> = std::nullopt);
void animateOffProfile(std::optional<int> = std::nullopt);
void enableProfileLabel(bool enabled);
void refreshProfileLabel();

// The buttons' actions.
void onClickOK();
void onClickAdd();
void onClickRename();
void onClickDelete();

// Defines the screen's names for the title.
void setupProfile();

}  // namespace quop::profile
