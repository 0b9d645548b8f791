/*
 * Lays out the credits pages and scrolls them up the screen. createStaffRollPage() feeds each
 * entry to a PageBuilder, which classifies it, places its labels or pictures at a running top and
 * advances that top. StaffRoll hangs the finished pages one below the other on a single node and
 * moves only that node, from a ticker. Each update also frees a page that has gone off the top and
 * adds the next one when its turn comes. Layout is done in design-screen units; worldUnit()
 * converts to and from the HUD units of widget sizes and page heights.
 */
#include "cutscenes/staff_roll.h"

#include "core/constants.h"
#include "core/display.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/gfx/display_metrics.h"
#include "engine/gfx/render.h"
#include "engine/scene/data_files.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "ui/animation_widget.h"
#include "ui/labels.h"
#include "ui/pictures.h"
#include "ui/ticker.h"

namespace quop::cutscenes {
namespace {

constexpr const char* TITLE_FONT = "berlin_sans_fb_demi_27.yaml";
constexpr const char* NAME_FONT = "showcard_30.yaml";
// Compared as a whole string in picture(), so it has to stay equal to the first page's logo entry.
constexpr const char* COMPANY_LOGO = "credits/companylogo.yaml";
// Measured from the centre line to the near edge of an element, so two portraits stand 20 apart.
constexpr double ROW_GAP = 10;
constexpr double PORTRAIT_SCALE = 0.8;
constexpr double TITLE_GROWTH = 40;
constexpr double LINE_GROWTH = 35;
constexpr double PICTURE_MARGIN = 15;
constexpr double PAGE_BOTTOM_MARGIN = 50;
constexpr Color WHITE{1, 1, 1, 1};

bool fourThreeClass() {
  const int res = displayConstants().DISPLAY_RES;
  return res == RES_NORMAL || res == RES_NORMAL_2048;
}

// The design screen a page is laid out in, by display class.
Vec2 designScreen() {
  const DisplayConstants& d = displayConstants();
  if (fourThreeClass()) return {1024, 768};
  if (d.DISPLAY_RES == RES_IPHONE_960 || d.DISPLAY_RES == RES_IPHONE_480) return {960, 640};
  return {double(d.FAKE_SCREEN_WIDTH), double(d.FAKE_SCREEN_HEIGHT)};
}

// Turns design units into fractions of the design screen: on a 4:3 class y 384 becomes 0.5.
Vec2 place(double x, double y) {
  const Vec2 w = designScreen();
  return UDIM(x / w.x, y / w.y);
}

double worldUnit() { return displayMetrics().worldUnit(); }

// Builds one page entry by entry, keeping its running top.
class PageBuilder {
 public:
  explicit PageBuilder(StaffRollPage& page) : page_(page) {}

  void add(const StaffEntry& entry) {
    // Indexing texts[0] below relies on staffEntryKind(), which reports an entry without texts as
    // Blank unless it is a row.
    switch (staffEntryKind(entry)) {
      case StaffEntryKind::Blank:
        baseY_ += LINE_GROWTH;
        break;
      case StaffEntryKind::Title:
        label(staffTitleText(entry.texts[0]), TITLE_FONT, 0);
        baseY_ += TITLE_GROWTH;
        break;
      case StaffEntryKind::Name:
        label(entry.texts[0], NAME_FONT, 0);
        baseY_ += LINE_GROWTH;
        break;
      case StaffEntryKind::Picture:
        baseY_ += picture(entry.texts[0]);
        break;
      case StaffEntryKind::Row:
        baseY_ += row(entry.texts);
        break;
    }
  }
  double baseY() const { return baseY_; }

 private:
  std::shared_ptr<CustomFontLabel> label(const std::string& text, const char* font, double x) {
    auto l = std::make_shared<CustomFontLabel>(std::nullopt, font);
    l->setText(text, WHITE, TEXT_ALIGN_CENTRE);
    l->setPos(place(x, baseY_));
    attach(l);
    return l;
  }

  // A single picture at its own size; the studio logo stands a little right of the centre.
  double picture(const std::string& desc) {
    auto w = creditsPicture(desc);
    const double h = w->getRect().y / worldUnit();
    const double x = desc == COMPANY_LOGO ? (fourThreeClass() ? 22 : 20) : 0;
    // The picture is placed by its centre, with the margin above it only. With h 100 at a top of
    // 40 the centre is at 105 and the next entry starts at 155, the picture's lower edge.
    w->setPos(place(x, baseY_ + h / 2 + PICTURE_MARGIN));
    attach(w);
    return h + PICTURE_MARGIN;
  }

  // A row of one element on the centre line, or of two each side of it; the row grows the
  // page by its last element's growth.
  double row(const std::vector<std::string>& texts) {
    const size_t n = texts.size();
    double growth = 0;
    for (size_t i = 0; i < n; ++i) {
      // A row holds at most two elements; a third would land on the second one's side.
      const double side = n == 1 ? 0 : (i == 0 ? -1 : 1);
      if (isStaffPicture(texts[i])) {
        auto w = creditsPicture(texts[i]);
        w->transform()->setScale(PORTRAIT_SCALE);
        const Vec2 r = w->getRect();
        // The rect is taken as unscaled, so the scale is multiplied in. A portrait 100 wide counts
        // as 80, and its centre stands 10 + 40 = 50 from the centre line.
        const double pw = r.x / worldUnit() * PORTRAIT_SCALE;
        const double ph = r.y / worldUnit() * PORTRAIT_SCALE;
        w->setPos(place(side * (ROW_GAP + pw / 2), baseY_ + ph / 2 + PICTURE_MARGIN));
        attach(w);
        growth = ph + PICTURE_MARGIN;
      } else {
        // Placed at x 0 first, because the width needed for the final place is known only once the
        // label has its text.
        auto l = label(texts[i], NAME_FONT, 0);
        const double w = l->getRect().x / worldUnit();
        l->setPos(place(side * (nameGap() + w / 2), baseY_));
        growth = LINE_GROWTH;
      }
    }
    return growth;
  }

  // The wide class's names keep their gap in screen terms.
  static double nameGap() {
    const DisplayConstants& d = displayConstants();
    if (d.DISPLAY_RES != RES_16_9_768_1536) return ROW_GAP;
    return ROW_GAP * d.FAKE_SCREEN_WIDTH / (1024 * worldUnit());
  }

  // Listing the widget in parts is what lets StaffRollPage::cleanup() reach it later.
  void attach(const UIWidgetPtr& w) {
    w->attachTo(*page_.node());
    page_.parts.push_back(w);
  }

  StaffRollPage& page_;
  double baseY_ = 0;
};

}  // namespace

std::shared_ptr<AnimationWidget> creditsPicture(const std::string& desc) {
  if (dataFileExists(uiDescription(desc)))
    return std::make_shared<AnimationWidget>(std::nullopt, desc);
  // The caller still gets a widget, never null, because the layout goes on to ask it for its size.
  logWarning("Credits: no picture ", uiDescription(desc), "; it is left out");
  return std::make_shared<AnimationWidget>(std::nullopt, "");
}

// A case-sensitive search anywhere past the first character, so a name containing "yaml" would
// also be taken for a picture.
bool isStaffPicture(std::string_view text) { return text.find("yaml", 1) != std::string::npos; }

StaffEntryKind staffEntryKind(const StaffEntry& entry) {
  // The row flag wins over the content: a row with an empty text is still a row, not a blank.
  if (entry.row) return StaffEntryKind::Row;
  const std::string& text = entry.texts.empty() ? std::string() : entry.texts[0];
  if (text.empty()) return StaffEntryKind::Blank;
  if (isStaffPicture(text)) return StaffEntryKind::Picture;
  if (text.find('[') != std::string::npos) return StaffEntryKind::Title;
  return StaffEntryKind::Name;
}

std::string staffTitleText(const std::string& text) {
  // "[PRESENTS]" gives "PRESENTS". The length test comes first because on an empty text size() - 2
  // would wrap around and substr(1) would throw.
  return text.size() < 2 ? std::string() : text.substr(1, text.size() - 2);
}

const std::vector<StaffPage>& staffRollList() { return staffRollVariant(fourThreeClass()); }

void StaffRollPage::cleanup() {
  for (auto& part : parts) part->cleanup();
  parts.clear();
  UIWidget::cleanup();
}

LaidOutPage createStaffRollPage(const StaffPage& pageDesc) {
  auto page = std::make_shared<StaffRollPage>();
  PageBuilder builder(*page);
  for (const StaffEntry& entry : pageDesc) builder.add(entry);
  // The bottom margin separates this page from the next. A page of one title and one name is 40 +
  // 35 + 50 = 125 units high before the conversion.
  return {page, (builder.baseY() + PAGE_BOTTOM_MARGIN) * worldUnit()};
}

double StaffRoll::speed() { return displayConstants().ISLEVELMAPPING ? 35 : 34; }

std::shared_ptr<StaffRoll> StaffRoll::create(Node& parent, const std::vector<StaffPage>& pages) {
  auto roll = std::make_shared<StaffRoll>();
  // Only the address is kept, so the list must outlive the roll; the lists of staffRollVariant()
  // are static.
  roll->pages_ = &pages;
  roll->node_ = std::make_shared<UIWidget>();
  roll->node_->attachTo(parent);
  roll->node_->setPos(0, 0);
  roll->addPage(1);
  // The roll owns the node whose ticker runs this callback; a strong pointer here would close a
  // cycle and keep both alive.
  std::weak_ptr<StaffRoll> weak = roll;
  addTicker(*roll->node_->gameObject(), GENERIC_USERSCRIPT_TYPE, [weak](UserComponent&) {
    if (auto r = weak.lock()) r->update(FIXED_UPDATE_INTERVAL);
  });
  return roll;
}

void StaffRoll::addPage(int index) {
  // Pages count from 1. The index is recorded before the range test, so the call past the end
  // leaves it at count + 1 and update() stops asking.
  lastIndex_ = index;
  if (index < 1 || index > static_cast<int>(pages_->size())) return;
  LaidOutPage laid = createStaffRollPage((*pages_)[index - 1]);
  const double H = designScreen().y;
  // rollTop_ is minus the height of all pages so far. With a world unit of 1 on a 4:3 class, a
  // first page 500 high puts the second at 768 + 500 = 1268 on the node.
  laid.page->setPos(place(0, H + (-rollTop_ / worldUnit())) + Vec2{UDIM(0.5, 0).x, 0});
  laid.page->attachTo(*node());
  live_.push_back({laid.page, laid.height});
  rollTop_ -= laid.height;
}

void StaffRoll::update(double dt) {
  Node* n = node();
  if (!n) return;
  Transform* t = n->transform();
  const double y = t->y() - speed() * worldUnit() * dt;
  t->setPosition(t->x(), y);
  for (auto it = live_.begin(); it != live_.end(); ++it) {
    // The page's bottom edge in screen terms: a page at 768 that is 500 high goes once y is below
    // -1268.
    if (y + it->page->getPos().y + it->height < 0) {
      it->page->cleanup();
      live_.erase(it);
      // The erase invalidates the iterator, so the loop must end here; another page that is due
      // waits for the next update.
      break;
    }
  }
  const int count = static_cast<int>(pages_->size());
  // At this moment the last page's bottom edge has just passed the screen's bottom edge, so the
  // new page starts right at that edge.
  if (y < rollTop_ && lastIndex_ <= count) addPage(lastIndex_ + 1);
}

}  // namespace quop::cutscenes
