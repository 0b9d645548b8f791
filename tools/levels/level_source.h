// A level description as the designer writes it (content/levels/<E>-<L>.yaml): the level's
// objects by kind, each entry a short list of numbers or a record of named fields, and the
// route by which the recorder plays it. Read into plain data; the builder turns it into the
// level's node tree.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quop::levels {

// A fault in a description, with the file and line it stands on.
class SourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One field of an entry: a number, a word or a point.
struct FieldValue {
  enum Kind { Number, Text, Point } kind = Number;
  double number = 0;
  std::string text;
  double x = 0, y = 0;
};

// One object of a kind: its fields by name, and where it stands in the file.
struct Entry {
  std::string kind;
  std::map<std::string, FieldValue> fields;
  int line = 0;

  bool has(const std::string& name) const { return fields.count(name) != 0; }
  double number(const std::string& name, double fallback = 0) const;
  // A number field cut to a whole number, held to +-10^9 so that no count overflows.
  int whole(const std::string& name, int fallback = 0) const;
  std::string text(const std::string& name, const std::string& fallback = {}) const;
  bool flag(const std::string& name, bool fallback = false) const;
  // A point field's x and y; (0, 0) for any other.
  std::pair<double, double> point(const std::string& name) const;
};

// One press of the route: when to press, and how long to hold.
struct RouteStep {
  enum Trigger { AtX, InState, AfterRelease } trigger = AfterRelease;
  double x = 0;       // AtX: the hero crosses this x
  std::string state;  // InState: the hero is in this state ("hang", "stop" ...)
  int facing = 0;     // the trigger holds only while he faces this way (+1, -1; 0 any)
  int wait = 0;       // steps after the trigger
  int hold = 1;       // steps from the press to the release
  int line = 0;
};

struct LevelSource {
  std::string file;
  int episode = 0;
  int level = 0;  // 0 for the skip level
  std::string title;
  std::vector<Entry> entries;  // every object, in the order of the file
  std::vector<RouteStep> route;

  std::vector<const Entry*> ofKind(const std::string& kind) const;
  // "<E>-<L>", or "cheat" for the skip level.
  std::string name() const;
  // "level_<E>-<L>.dat" or "level_cheat.dat".
  std::string fileName() const;
};

// "<E>-<L>", or "cheat" for the skip level (level 0).
std::string levelName(int episode, int level);

// The kinds a description may hold, with their fields in the order a short list gives them.
struct KindSpec {
  std::string name;
  std::vector<std::string> positional;  // required, in this order
  std::vector<std::string> optional;    // by name only
  bool single = false;                  // one entry, written as the section itself
};
const std::vector<KindSpec>& kindSpecs();
const KindSpec* findKind(const std::string& name);

// Reads a description; the level is named by the file ("1-1.yaml", "cheat.yaml").
LevelSource parseLevelSource(const std::string& text, const std::string& fileName);
LevelSource loadLevelSource(const std::string& path);

// Whole-file text; nothing when it cannot be read.
std::optional<std::string> readTextFile(const std::string& path);

}  // namespace quop::levels
