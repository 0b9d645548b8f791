/*
 * Creates, copies, compares, uses and stores inventory items. create fills a new item and clone
 * goes through it, while a load begins with a default item and lets loadFields fill it. The
 * registered class info names the same six fields that saveFields and loadFields handle, so a new
 * stored field belongs in all three places. Using an item does not touch its count; using
 * equipment calls changeCostume, which writes to the save record.
 */
#include "persist/generic_item.h"

#include <cmath>

#include "core/constants.h"
#include "engine/base/log.h"
#include "engine/scene/field.h"
#include "persist/economy.h"
#include "persist/persist_values.h"

namespace quop {
namespace {

// The stored fields.
constexpr Field<int> CATEGORY{"category"};
constexpr Field<int> ID{"id"};
constexpr Field<int> TYPE_ID{"type_id"};
constexpr Field<int> COUNT{"count"};
constexpr Field<std::string> DESCRIPTION{"description"};
constexpr Field<double> PRICE{"price"};

}  // namespace

const ClassInfo& GenericItem::classInfoStatic() {
  // The lambda runs once, on the first call, so the class is registered a single time however
  // often this is asked.
  static const ClassInfo* info = [] {
    ClassInfo c{CLASS_ID, "GenericItem", nullptr, [] { return std::make_shared<GenericItem>(); }};
    for (std::string_view name :
         {CATEGORY.name, ID.name, TYPE_ID.name, COUNT.name, DESCRIPTION.name, PRICE.name})
      c.storedFields.emplace_back(name);
    return classes().add(std::move(c));
  }();
  return *info;
}

namespace {
// Known from the start, so that a save record can be read before any item was made.
[[maybe_unused]] const ClassInfo& kRegistered = GenericItem::classInfoStatic();
}  // namespace

std::shared_ptr<GenericItem> GenericItem::create(int category, int id, int typeId,
                                                 std::optional<std::string> description,
                                                 std::optional<double> price) {
  auto item = std::make_shared<GenericItem>();
  item->category_ = category;
  item->id_ = id;
  item->typeId_ = typeId;
  if (description) item->description_ = std::move(*description);
  item->price_ = price;
  item->count_ = 1;
  return item;
}

std::shared_ptr<GenericItem> GenericItem::clone() const {
  auto copy = create(category_, id_, typeId_, description_, price_);
  return copy;
}

void GenericItem::use() const {
  switch (typeId_) {
    case TYPE_EQUIPMENT:
      logInfo("Equip costume: ", id_);
      changeCostume(id_);
      break;
    case TYPE_CONSUMABLE:
      logInfo("Use consumable x1!");
      break;
    case TYPE_PERMANENT:
      logInfo("Use permanent");
      break;
    default:
      break;
  }
}

bool GenericItem::equalTo(const GenericItem& other) const {
  return equalToById(other.category_, other.id_);
}

bool GenericItem::equalToById(int category, int id) const {
  return id_ == id && category_ == category;
}

std::string GenericItem::getThumbFilename() const {
  return concat(category_, "-", id_, "_thumb.yaml");
}

std::string GenericItem::getCardFilename() const {
  return concat(category_, "-", id_, "_preview.yaml");
}

void GenericItem::saveFields(Table& out) const {
  CATEGORY.set(out, category_);
  ID.set(out, id_);
  TYPE_ID.set(out, typeId_);
  COUNT.set(out, count_);
  DESCRIPTION.set(out, description_);
  // An unset price is left out rather than written as 0, so that the difference survives a load.
  if (price_) PRICE.set(out, *price_);
}

void GenericItem::loadFields(const Table& in) {
  category_ = intOr(CATEGORY.raw(in), 0);
  id_ = intOr(ID.raw(in), 0);
  typeId_ = intOr(TYPE_ID.raw(in), 0);
  count_ = intOr(COUNT.raw(in), 0);
  description_ = DESCRIPTION.get(in, "TODO: add description");
  Value price = PRICE.raw(in);
  // A missing, non-numeric, infinite or NaN price is ignored and price_ keeps what it had, while
  // the other fields fall back to a default.
  if (price.isNumber() && std::isfinite(price.asNumber())) price_ = price.asNumber();
}

}  // namespace quop
