// A record's fields found in one pass over it, for readers that ask a record for many keys of
// which most are absent: yaml-cpp's own lookup scans the whole record for each key, and for an
// absent one formats the key into a text. Same meaning as record["key"]: the first of two equal
// keys wins, and a key that is not text never matches.
#pragma once

#include <yaml-cpp/yaml.h>

#include <array>
#include <cstddef>
#include <string>

namespace quop::tools {

template <size_t N>
class YamlFields {
 public:
  YamlFields(const YAML::Node& record, const std::array<const char*, N>& names) {
    for (const auto& kv : record) {
      if (!kv.first.IsScalar()) continue;
      const std::string& key = kv.first.Scalar();
      for (size_t k = 0; k < N; ++k)
        if (!has_[k] && key == names[k]) {
          node_[k] = kv.second;
          has_[k] = true;
          break;
        }
    }
  }
  bool has(size_t k) const { return has_[k]; }
  // The field; for an absent one an undefined node, which tests false as record["key"] does.
  YAML::Node operator[](size_t k) const {
    return has_[k] ? node_[k] : YAML::Node(YAML::NodeType::Undefined);
  }

 private:
  std::array<YAML::Node, N> node_;
  std::array<bool, N> has_{};
};

}  // namespace quop::tools
