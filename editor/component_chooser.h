// The component chooser: a screen pushed over the editor from which one component is added
// to the selected object, on four pages of icons (engine components, level objects,
// backdrop animators, the demo toy), five in a row.
#pragma once

#include <memory>
#include <string>

#include "editor/chooser_screen.h"

namespace quop {

class AnimationWidget;
class Button;
class GameObject;
class Label;
class UserComponent;

inline constexpr int CHOOSER_PAGE_COUNT = 4;
inline constexpr int CHOOSER_SLOT_COUNT = 5;

// Pushes the chooser's scene over the editor's.
void openComponentSelection();

struct ChooserEntry {
  const char* icon;
  int type;
  // Adds the component to the object; null: a component of the type with no data.
  void (*add)(GameObject& object);
  // User components: set up after the add (null: none), and undone before a removal.
  void (*init)(UserComponent& comp);
  void (*deinit)(UserComponent& comp);
};

// The page shown (1 to 4) and the entry in the first slot (at most 1 on the short pages,
// below 1 once Right scrolled a page of fewer than five entries); kept between openings.
int chooserPageIndex();
int chooserIconIndex();
std::string chooserPageCaption(int page);
int chooserEntryCount(int page);
// Entry k of a page, or null where there is none.
const ChooserEntry* chooserEntry(int page, int k);
// Adds the entry's component to the object as a click on it does; false (logged) when the
// object has a component of that type already (fixtures excepted) or nothing could be added.
bool addChosenComponent(const ChooserEntry& entry, GameObject& object);

// A body component, nothing more.
void initBody(GameObject& object);
// On a body only: a box fixture centred on the node, the size of the object's receiver box
// (100 x 100 without a receiver).
void initFixture(GameObject& object);
// A joint component, nothing more.
void initJoint(GameObject& object);

struct ChooserWidgets : ChooserButtons {
  std::shared_ptr<AnimationWidget> slots[CHOOSER_SLOT_COUNT];
  std::shared_ptr<Label> caption;
};
// The chooser's widgets while it is on screen; empty otherwise.
const ChooserWidgets& chooserWidgets();

}  // namespace quop
