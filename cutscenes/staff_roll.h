// The staff roll of the credits: four pages of titles, names, pictures and rows of names or
// portraits, laid out one page at a time as the roll needs it, carried up the screen at a
// steady speed and freed once a page has left the top.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/widget.h"

namespace quop {

class AnimationWidget;
class Node;

namespace cutscenes {

// A credits picture from "<desc>" under the UI folder. A description that is not in the data
// tree is logged and gives a widget that draws nothing, so that the credits go on without it.
std::shared_ptr<AnimationWidget> creditsPicture(const std::string& desc);

// An entry of a page: one text, or a row of one or two texts.
struct StaffEntry {
  std::vector<std::string> texts;
  bool row = false;
};
using StaffPage = std::vector<StaffEntry>;

enum class StaffEntryKind { Blank, Row, Picture, Title, Name };

// A picture description: "yaml" after at least one other character.
bool isStaffPicture(std::string_view text);
// The kind of an entry, tested in this order: blank, row, picture, title (any "["), name.
StaffEntryKind staffEntryKind(const StaffEntry& entry);
// A title as shown: without its first and last characters.
std::string staffTitleText(const std::string& text);

// The roll's two variants: the 4:3 classes' and every other class's.
const std::vector<StaffPage>& staffRollVariant(bool fourThree);
// The variant of the display class decided at start-up.
const std::vector<StaffPage>& staffRollList();

// A laid-out page: its node holds the page's pictures and labels.
class StaffRollPage : public UIWidget {
 public:
  std::vector<UIWidgetPtr> parts;
  // Purges the parts, then frees the node with its subtree.
  void cleanup() override;
};

struct LaidOutPage {
  std::shared_ptr<StaffRollPage> page;
  double height = 0;  // HUD units
};
// Lays out one page from its top at y 0, centred on x 0; the caller places and attaches it.
LaidOutPage createStaffRollPage(const StaffPage& pageDesc);

// The roll: its node under the credits node, the live pages, and its motion.
class StaffRoll {
 public:
  struct LivePage {
    std::shared_ptr<StaffRollPage> page;
    double height = 0;
  };
  // Makes the roll node under `parent` at (0, 0) with the first page of `pages` on it, its
  // top on the bottom edge of the screen, and the component that moves it every update.
  static std::shared_ptr<StaffRoll> create(Node& parent, const std::vector<StaffPage>& pages);

  // One update of `dt` seconds: up by the roll's speed, at most one page that has left the
  // top freed, the next page made once the last one has wholly risen into view.
  void update(double dt);

  // HUD units per second and world unit: 35 in level-mapping mode, else 34.
  static double speed();

  Node* node() const { return node_ ? node_->node() : nullptr; }
  const std::vector<LivePage>& livePages() const { return live_; }
  int lastPageMade() const { return lastIndex_; }
  double rollTop() const { return rollTop_; }

 private:
  void addPage(int index);
  std::shared_ptr<UIWidget> node_;
  const std::vector<StaffPage>* pages_ = nullptr;
  std::vector<LivePage> live_;
  int lastIndex_ = 0;
  double rollTop_ = 0;
};

}  // namespace cutscenes
}  // namespace quop
