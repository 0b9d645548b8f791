// What a load leaves of the cycles its bytes described: once the caller and the load let go,
// records that only hold each other are freed; a record anything else still holds is left
// whole, with all it reaches.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "tests/engine/image/image_test_world.h"

namespace quop {
namespace {

using namespace imagetest;

DecodedImage decodeOk(const Value& v) {
  auto bytes = encodeImage(v, world().encodeOptions());
  EXPECT_TRUE(bytes.ok()) << bytes.error();
  auto r = decodeImage(bytes ? bytes.value() : ImageBytes{}, world().decodeOptions());
  EXPECT_TRUE(r.ok()) << r.error();
  return r ? std::move(r.value()) : DecodedImage{};
}

// Every record reachable from v, as weak pointers.
std::vector<std::weak_ptr<Table>> recordsOf(const Value& v) {
  std::vector<std::weak_ptr<Table>> out;
  std::unordered_set<const Table*> seen;
  std::function<void(const Value&)> walk = [&](const Value& x) {
    TablePtr t = x.asTable();
    if (!t || !seen.insert(t.get()).second) return;
    out.push_back(t);
    for (const auto& [key, value] : t->entries()) {
      walk(key);
      walk(value);
    }
  };
  walk(v);
  return out;
}

size_t aliveOf(const std::vector<std::weak_ptr<Table>>& records) {
  size_t n = 0;
  for (const auto& w : records) n += !w.expired();
  return n;
}

TEST(ImageCyclesTest, RecordsThatOnlyHoldEachOtherAreFreedWithTheLoad) {
  struct Case {
    const char* name;
    std::function<TablePtr()> make;
  };
  const Case cases[] = {
      {"holds itself",
       [] {
         auto a = Table::make();
         a->set("self", a);
         return a;
       }},
      {"two hold each other and share a third",
       [] {
         auto a = Table::make(), b = Table::make(), shared = Table::list({1, 2});
         a->set("b", b);
         b->set("a", a);
         a->set("shared", shared);
         b->set("shared", shared);
         return a;
       }},
      {"its own key",
       [] {
         auto a = Table::make();
         a->set(a, "itself as a key");
         return a;
       }},
      {"a key of a large record",  // large records keep an index of their keys
       [] {
         auto a = Table::make(), b = Table::make();
         for (int i = 0; i < 40; ++i) a->set("f" + std::to_string(i), i);
         a->set(b, 1);
         b->set("back", a);
         return a;
       }},
      {"down a list and back",
       [] {
         auto a = Table::make();
         a->set("deep", Table::list({Table::list({Table::list({a})})}));
         return a;
       }},
      {"through an instance that lists what it holds",
       [] {
         auto a = Table::make();
         auto p = std::make_shared<Point>();
         p->link = a;
         a->set("point", p);
         return a;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TablePtr original = c.make();
    std::vector<std::weak_ptr<Table>> records;
    {
      DecodedImage image = decodeOk(original);
      records = recordsOf(image.root);
      ASSERT_FALSE(records.empty());
      EXPECT_EQ(image.graph.collect(), 0u) << "a record the image's root holds was emptied";
      EXPECT_EQ(aliveOf(records), records.size());
    }
    EXPECT_EQ(aliveOf(records), 0u) << "records of a cycle outlived the load";
    breakCycles(original);
  }
}

TEST(ImageCyclesTest, ARecordStillHeldStaysWholeWithAllItReaches) {
  auto cycle = Table::make();
  cycle->set("self", cycle);
  auto point = std::make_shared<Point>();
  point->link = cycle;
  auto root = Table::list({point, Table::list({"plain"})});
  DecodedImage image = decodeOk(root);
  auto got = image.root.asTable();
  ASSERT_TRUE(got);
  auto gotPoint = got->at(1).asInstanceOf<Point>();
  ASSERT_TRUE(gotPoint);
  TablePtr gotCycle = gotPoint->link.asTable();
  ASSERT_TRUE(gotCycle);
  std::weak_ptr<Table> weakCycle = gotCycle;
  gotCycle.reset();
  // Held by the caller, or only by an instance the caller holds: nothing is emptied.
  EXPECT_EQ(image.graph.collect(), 0u);
  image.root = Value();
  EXPECT_EQ(image.graph.collect(), 0u);
  ASSERT_FALSE(weakCycle.expired());
  EXPECT_EQ(weakCycle.lock()->getTable("self"), weakCycle.lock());
  EXPECT_EQ(got->at(2).asTable()->at(1).asText(), "plain");
  // Once the instance goes, its record's cycle is freed by the next collect.
  got.reset();
  gotPoint.reset();
  EXPECT_EQ(image.graph.collect(), 1u);
  EXPECT_TRUE(weakCycle.expired());
  EXPECT_EQ(image.graph.aliveCount(), 0u);
  breakCycles(root);
}

}  // namespace
}  // namespace quop
