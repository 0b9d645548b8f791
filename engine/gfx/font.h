// Fonts by description name ("showcard_30.yaml", "chinese_heiti.yaml"): a TTF file from the
// data tree's font folder or from the system's font folders at the description's size. The
// Chinese font name maps to the CJK font; Allegro's builtin font stands in (with a log line)
// when no TTF can be loaded.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ALLEGRO_FONT;

namespace quop {

class Font {
 public:
  Font(ALLEGRO_FONT* raw, std::string name, int size, bool builtin);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  ALLEGRO_FONT* raw() const { return raw_; }
  const std::string& name() const { return name_; }
  int size() const { return size_; }
  bool isBuiltin() const { return builtin_; }
  int lineHeight() const;
  // Width of the widest line and height of all lines ("\n" breaks lines), in pixels.
  double textWidth(std::string_view utf8) const;
  double textHeight(std::string_view utf8) const;
  // True when the font has a glyph of its own for the character (a TrueType font's character
  // map holds it); a character it lacks would be drawn as an empty box.
  bool hasGlyph(char32_t codepoint) const;

 private:
  ALLEGRO_FONT* raw_;
  std::string name_;
  int size_;
  bool builtin_;
  // The character ranges the font covers, read on first use: [first, last] pairs.
  mutable std::optional<std::vector<std::pair<char32_t, char32_t>>> ranges_;
};

using FontPtr = std::shared_ptr<Font>;

// What a font name stands for when its description is missing: the CJK font for the Chinese
// font name (any name with "chinese"), DejaVu Sans otherwise; the size from the name's last
// number ("showcard_30.yaml" is 30), else 18.
struct FontChoice {
  std::string file;
  int size = 18;
};
FontChoice mapFontName(std::string_view descName);

// A TTF file by its file name: in the data tree's font folder, else in the system's font
// folders. The data name ("data/font/x.ttf") or the system path; nothing when not found.
std::optional<std::string> findFontFile(std::string_view file);

// The font of a description in the font folder ("data/font/"), at `size` (0: the
// description's size). Cached by name and size; never null while Allegro runs.
FontPtr loadFont(std::string_view descName, int size = 0);

inline constexpr const char* FONT_FOLDER_DEFAULT = "data/font/";
inline constexpr const char* CJK_FONT_FILE = "wqy-microhei.ttc";
inline constexpr const char* LATIN_FONT_FILE = "DejaVuSans.ttf";

}  // namespace quop
