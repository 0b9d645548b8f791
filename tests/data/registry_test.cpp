// The data tree against its registry and against the names the game's sources quote.
#include <gtest/gtest.h>

#include "tests/data/tree.h"

namespace quop::datatest {
namespace {

TEST(DataRegistry, TreeHoldsExactlyTheMadeNames) {
  auto registry = readRegistry(sourceDir() / "content/assets.txt");
  // Both inputs must hold something before they are compared: with an empty registry, each file of
  // the tree would be reported as unlisted.
  ASSERT_FALSE(registry.empty()) << "content/assets.txt is missing or empty";
  auto tree = treeFiles(dataDir());
  ASSERT_FALSE(tree.empty()) << "no data tree at " << dataDir() << " (build the quop_data target)";
  std::set<std::string> listed;
  std::vector<std::string> lacking, unlisted, duplicated;
  for (const auto& r : registry) {
    // The set keeps a repeated name once and insert reports false for the repeat, so a name listed
    // three times appears here twice.
    if (!listed.insert(r.name).second) duplicated.push_back(r.name);
    // Only "made" entries have to be in the tree; an entry of another kind still counts as listed,
    // whether its file is there or not.
    if (r.kind == "made" && !tree.count(r.name))
      lacking.push_back(r.name + "  (registry line " + std::to_string(r.line) + ")");
  }
  for (const auto& f : tree)
    if (!listed.count(f)) unlisted.push_back(f);
  EXPECT_TRUE(lacking.empty()) << "the data tree lacks" << joinLines(lacking);
  EXPECT_TRUE(unlisted.empty()) << "the registry does not list" << joinLines(unlisted);
  EXPECT_TRUE(duplicated.empty()) << "the registry lists twice" << joinLines(duplicated);
}

TEST(DataRegistry, EverySourceExists) {
  std::vector<std::string> missing;
  // Sources are paths relative to content/. An empty registry passes here; the first test fails on
  // it.
  for (const auto& r : readRegistry(sourceDir() / "content/assets.txt"))
    if (r.kind == "made" && !std::filesystem::exists(sourceDir() / "content" / r.source))
      missing.push_back(r.name + " <- " + r.source);
  EXPECT_TRUE(missing.empty()) << "registry sources that do not exist" << joinLines(missing);
}

TEST(DataRegistry, SourcesNameOnlyAssetsTheTreeHasOrPromises) {
  std::set<std::string> known;
  // Entries of every kind go in, so a source may name an asset that is listed but not yet in the
  // tree.
  for (const auto& r : readRegistry(sourceDir() / "content/assets.txt")) known.insert(r.name);
  for (const auto& f : treeFiles(dataDir())) known.insert(f);
  auto unknown = unknownNames(sourceDir(), known);
  EXPECT_TRUE(unknown.empty()) << "names the sources use that the data tree lacks (make them in "
                                  "content/ and list them in content/assets.txt)"
                               << joinLines(unknown);
}

// The scanner itself, on a small source tree of its own.
TEST(DataRegistry, ScannerReportsWhatTheTreeLacks) {
  auto root = std::filesystem::temp_directory_path() / "quop-scan-test";
  // Files left by an aborted run would be scanned too and could change the result.
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "mechanics");
  std::filesystem::create_directories(root / "tests");
  // The unnamed stream closes at the end of its statement, so the text is on disk before the scan.
  std::ofstream(root / "mechanics/star.cpp")
      << "load(\"Item/star.yaml\");\n"  // a description: found
      << "play(\"get_star.wav\"); load(\"no_such_picture.yaml\");\n"
      << "swap(\"_locked.yaml\"); costume(\"hero_%d/walking.yaml\");\n"  // parts of names
      << "level(\"level_1-1.dat\"); font(\"showcard_30.yaml\");\n";
  std::ofstream(root / "tests/fake_test.cpp") << "load(\"made_up_for_a_test.yaml\");\n";
  // Known names carry their top folder while the sources may leave it out: "get_star.wav" has to
  // match "sfx/get_star.wav".
  const std::set<std::string> known{"gfx/Item/star.yaml", "sfx/get_star.wav", "level/level_1-1.dat",
                                    "font/showcard_30.yaml"};
  auto unknown = unknownNames(root, known);
  ASSERT_EQ(unknown.size(), 1u) << joinLines(unknown);
  EXPECT_EQ(unknown[0], "no_such_picture.yaml  (mechanics/star.cpp:2)");
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace quop::datatest
