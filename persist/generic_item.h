// An inventory and shop item: a costume, the bomb, a key or a big coin. The save record keeps
// the player's items as a list of these, equal items stacked in one entry by its count. Class
// id 984, so a stored item comes back as an item of the running program.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/value.h"

namespace quop {

class GenericItem : public Instance {
 public:
  static constexpr int64_t CLASS_ID = 984;
  static const ClassInfo& classInfoStatic();
  const ClassInfo& classInfo() const override { return classInfoStatic(); }

  // A new item with count 1; without a description it reads "TODO: add description",
  // without a price getPrice() answers 0.
  static std::shared_ptr<GenericItem> create(int category, int id, int typeId,
                                             std::optional<std::string> description = {},
                                             std::optional<double> price = {});
  // What a load starts from: every field at its default, count 0.
  GenericItem() = default;

  // A new item of the same category, id, type, description and price; count 1.
  std::shared_ptr<GenericItem> clone() const;
  // By type: a costume is put on, a consumable or permanent item logs its use; the count
  // stays as it is.
  void use() const;
  // Same category and id; type, count, description and price are not compared.
  bool equalTo(const GenericItem& other) const;
  bool equalToById(int category, int id) const;

  int getId() const { return id_; }
  int getCategory() const { return category_; }
  int getType() const { return typeId_; }
  int getCount() const { return count_; }
  // Both stop at the ends of the range (a stored count may be anything).
  void increaseCount() {
    if (count_ < INT32_MAX) ++count_;
  }
  // No lower bound but the range's: removing spent entries is the save record's work.
  void decreaseCount() {
    if (count_ > INT32_MIN) --count_;
  }
  double getPrice() const { return price_.value_or(0); }
  const std::string& getDescription() const { return description_; }
  // "<category>-<id>_thumb.yaml" and "<category>-<id>_preview.yaml".
  std::string getThumbFilename() const;
  std::string getCardFilename() const;

  // Stored fields: category, id, type_id, count, description and price (when set).
  void saveFields(Table& out) const override;
  void loadFields(const Table& in) override;

 private:
  int category_ = 0;
  int id_ = 0;
  int typeId_ = 0;
  int count_ = 0;
  std::string description_ = "TODO: add description";
  std::optional<double> price_;
};

using GenericItemPtr = std::shared_ptr<GenericItem>;

}  // namespace quop
