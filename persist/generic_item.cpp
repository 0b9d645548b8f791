#include "persist/generic_item.h"

#include <cmath>

#include "core/constants.h"
#include "engine/base/log.h"
#include "persist/economy.h"
#include "persist/persist_values.h"

namespace quop {

const ClassInfo& GenericItem::classInfoStatic() {
  static const ClassInfo* info = [] {
    ClassInfo c{CLASS_ID, "GenericItem", nullptr, [] { return std::make_shared<GenericItem>(); }};
    c.storedFields = {"category", "id", "type_id", "count", "description", "price"};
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
  out.set("category", category_);
  out.set("id", id_);
  out.set("type_id", typeId_);
  out.set("count", count_);
  out.set("description", description_);
  if (price_) out.set("price", *price_);
}

void GenericItem::loadFields(const Table& in) {
  category_ = intOr(in.get("category"), 0);
  id_ = intOr(in.get("id"), 0);
  typeId_ = intOr(in.get("type_id"), 0);
  count_ = intOr(in.get("count"), 0);
  description_ = in.getText("description", "TODO: add description");
  Value price = in.get("price");
  if (price.isNumber() && std::isfinite(price.asNumber())) price_ = price.asNumber();
}

}  // namespace quop
