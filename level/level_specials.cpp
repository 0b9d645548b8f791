#include "level/level_specials.h"


#include "core/constants.h"

namespace quop {
namespace {

struct LevelItems {
  int world, level;
  std::vector<int> items;
};

// Each world holds five keys (one per extra level) and one chest, in an extra level; where a
// level holds two items the key comes first.
const std::vector<LevelItems>& table() {
  constexpr int K = ITEM_KEY, B = ITEM_BIG_COIN, C = ITEM_SUIT;
  static const std::vector<LevelItems> t = {
      {1, 7, {K}},  {1, 9, {K}},  {1, 12, {K}},    {1, 13, {K}},    {1, 16, {K}}, {1, 19, {B}},
      {1, 21, {B}}, {1, 22, {B}}, {1, 24, {C}},    {2, 5, {K}},     {2, 9, {B}},  {2, 10, {K}},
      {2, 14, {K}}, {2, 15, {K}}, {2, 17, {K}},    {2, 19, {B}},    {2, 20, {B}}, {2, 24, {C}},
      {3, 4, {K}},  {3, 6, {B}},  {3, 10, {K}},    {3, 14, {K, B}}, {3, 17, {K}}, {3, 18, {B}},
      {3, 19, {K}}, {3, 21, {C}}, {3, 22, {B}},    {4, 9, {B}},     {4, 12, {B}}, {4, 13, {K}},
      {4, 14, {K}}, {4, 15, {B}}, {4, 16, {K, B}}, {4, 18, {K}},    {4, 20, {K}}, {4, 24, {C}},
  };
  return t;
}

}  // namespace

const std::vector<int>* levelSpecials(int world, int level) {
  for (const auto& row : table())
    if (row.world == world && row.level == level) return &row.items;
  return nullptr;
}

}  // namespace quop
