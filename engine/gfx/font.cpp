/*
 * Loads TTF fonts by description name through Allegro and measures text with them. loadFont() asks
 * the cache first, then takes file and size from the description or from mapFontName(), has
 * findFontFile() look for the file and stores the resulting Font. The cache is shared by the whole
 * process and also remembers the system folder searches. Allegro must be installed before a font
 * that is not yet cached can be loaded.
 */
#include "engine/gfx/font.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <system_error>

#include "engine/base/log.h"
#include "engine/base/reset_hooks.h"
#include "engine/gfx/description.h"
#include "engine/scene/data_files.h"

namespace quop {
namespace {

struct FontCache {
  std::map<std::pair<std::string, int>, FontPtr> fonts;
  // Searches that found nothing are kept too, so a missing file costs one walk through the
  // folders. The reset hook leaves this map alone.
  std::map<std::string, std::optional<std::string>> systemFiles;
};

FontCache& cache() {
  static FontCache c;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    // Drops just the cache's own references; a Font that a caller still holds lives on until its
    // last FontPtr goes.
    addResetHook("fonts", [] { c.fonts.clear(); });
  }
  return c;
}

const char* const kSystemFontFolders[] = {"/usr/share/fonts", "/usr/local/share/fonts"};

std::optional<std::string> findSystemFont(const std::string& file) {
  auto& known = cache().systemFiles;
  if (auto it = known.find(file); it != known.end()) return it->second;
  std::optional<std::string> found;
  // The folders are tried in order and the first match ends the search. Errors go into ec, so a
  // folder that does not exist is passed over instead of throwing.
  for (const char* root : kSystemFontFolders) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_regular_file(ec) && it->path().filename() == file) {
        found = it->path().string();
        break;
      }
    }
    if (found) break;
  }
  known[file] = found;
  return found;
}

ALLEGRO_FONT* openTtf(const std::string& where, int size) {
  // Only a path that starts with a slash, as the system search returns, skips this branch.
  if (where.rfind("data/", 0) == 0 || where.find('/') != 0) {
    PhysfsFiles physfs;
    return al_load_ttf_font(where.c_str(), size, 0);
  }
  return al_load_ttf_font(where.c_str(), size, 0);
}

}  // namespace

Font::Font(ALLEGRO_FONT* raw, std::string name, int size, bool builtin)
    : raw_(raw), name_(std::move(name)), size_(size), builtin_(builtin) {}

Font::~Font() {
  // The static cache can outlive Allegro, and a font must not be handed back to it after it has
  // shut down.
  if (raw_ && al_is_system_installed()) al_destroy_font(raw_);
}

int Font::lineHeight() const { return raw_ ? al_get_font_line_height(raw_) : 0; }

double Font::textWidth(std::string_view utf8) const {
  if (!raw_) return 0;
  double widest = 0;
  size_t start = 0;
  // The <= lets a final empty line through, and setting start one past end finishes the loop: for
  // "ab\ncd" start goes 0, 3, 6.
  while (start <= utf8.size()) {
    size_t end = utf8.find('\n', start);
    if (end == std::string_view::npos) end = utf8.size();
    std::string line(utf8.substr(start, end - start));
    widest = std::max(widest, static_cast<double>(al_get_text_width(raw_, line.c_str())));
    start = end + 1;
  }
  return widest;
}

double Font::textHeight(std::string_view utf8) const {
  if (!raw_ || utf8.empty()) return 0;
  // A line break at the end counts as a further line: "a\n" is two lines high.
  return static_cast<double>(lineHeight()) * (1 + std::count(utf8.begin(), utf8.end(), '\n'));
}

bool Font::hasGlyph(char32_t codepoint) const {
  if (!raw_) return false;
  // Filled even when the font reports no ranges, so Allegro is asked once per font. The call with
  // a count of 0 just returns how many pairs to make room for.
  if (!ranges_) {
    ranges_.emplace();
    int count = al_get_font_ranges(raw_, 0, nullptr);
    if (count > 0) {
      std::vector<int> pairs(static_cast<size_t>(count) * 2);
      count = al_get_font_ranges(raw_, count, pairs.data());
      for (int i = 0; i < count; ++i)
        ranges_->emplace_back(static_cast<char32_t>(pairs[2 * i]),
                              static_cast<char32_t>(pairs[2 * i + 1]));
    }
  }
  return std::any_of(ranges_->begin(), ranges_->end(), [codepoint](const auto& r) {
    return codepoint >= r.first && codepoint <= r.second;
  });
}

FontChoice mapFontName(std::string_view descName) {
  FontChoice c;
  std::string lower(descName);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return std::tolower(ch); });
  c.file = lower.find("chinese") != std::string::npos ? CJK_FONT_FILE : LATIN_FONT_FILE;
  auto dot = lower.rfind('.');
  std::string stem = lower.substr(0, dot == std::string::npos ? lower.size() : dot);
  // Finds the last run of digits in the stem, wherever it stands: for "showcard_30" end stays at
  // 11 and begin moves back to 9, which gives "30".
  size_t end = stem.size();
  while (end > 0 && !std::isdigit(static_cast<unsigned char>(stem[end - 1]))) --end;
  size_t begin = end;
  while (begin > 0 && std::isdigit(static_cast<unsigned char>(stem[begin - 1]))) --begin;
  // A run of more than three digits keeps the default size, which also keeps std::stoi in range; a
  // 0 becomes 1.
  if (end > begin && end - begin <= 3)
    c.size = std::max(1, std::stoi(stem.substr(begin, end - begin)));
  return c;
}

std::optional<std::string> findFontFile(std::string_view file) {
  std::string base = std::filesystem::path(std::string(file)).filename().string();
  if (base.empty() || base == "." || base == "..") return std::nullopt;
  std::string inData = normaliseDataName(std::string(FONT_FOLDER_DEFAULT) + std::string(file));
  if (!inData.empty() && dataFileExists(inData)) return inData;
  return findSystemFont(base);
}

FontPtr loadFont(std::string_view descName, int size) {
  std::string name(descName);
  auto& fonts = cache().fonts;
  // The key holds the size as asked for, so 0 and an explicit 30 are separate entries even if both
  // end up at 30 pixels.
  if (auto it = fonts.find({name, size}); it != fonts.end()) return it->second;
  // This null is not cached, so the same call can succeed once Allegro is installed.
  if (!al_is_system_installed()) return nullptr;

  FontChoice fallback = mapFontName(name);
  FontChoice choice = fallback;
  std::string descPath = normaliseDataName(std::string(FONT_FOLDER_DEFAULT) + name);
  if (auto text = readDataFile(descPath)) {
    std::string error;
    if (auto desc = parseFontDesc(*text, error)) {
      choice.file = desc->file;
      choice.size = desc->size;
    } else {
      logError("Fonts: the description ", descPath, " is malformed (", error, "); using ",
               fallback.file);
    }
  } else {
    logInfo("Fonts: no description ", descPath, "; using ", fallback.file, " at ", fallback.size);
  }
  // Settled before the file is looked for: if the described file is missing, the fallback file is
  // still opened at the description's size.
  int px = size > 0 ? size : choice.size;

  ALLEGRO_FONT* raw = nullptr;
  auto where = findFontFile(choice.file);
  if (!where && choice.file != fallback.file) {
    logError("Fonts: cannot find ", choice.file, " for ", name, "; using ", fallback.file);
    where = findFontFile(fallback.file);
  }
  if (where) raw = openTtf(*where, px);
  FontPtr font;
  if (raw) {
    font = std::make_shared<Font>(raw, name, px, false);
  } else {
    logError("Fonts: cannot load a TTF for ", name, " (", choice.file,
             "); using the builtin font. Install fonts-dejavu-core and fonts-wqy-microhei.");
    font = std::make_shared<Font>(al_create_builtin_font(), name, px, true);
  }
  // The builtin font is cached as well, so a failed load is tried and logged once per name and
  // size until the next reset.
  fonts[{name, size}] = font;
  return font;
}

}  // namespace quop
