// Every Chinese text the game's code holds (dialogs, buttons, world names, banners, tips) is
// drawn in "chinese_heiti.yaml": each string literal of the game's sources that holds a
// Chinese character is checked character by character against the font the data tree
// describes, so that no text shows an empty box in its place.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>

#include "engine/gfx/font.h"
#include "engine/scene/data_files.h"
#include "tests/data/tree.h"
#include "tests/support/engine_fixture.h"

namespace quop::datatest {
namespace {

struct SourceText {
  std::string text;   // as written between the quotes
  std::string where;  // "file:line"
};

// The characters of UTF-8 text; a byte that starts no character gives U+FFFD.
std::u32string decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || s.size() - i <= static_cast<size_t>(extra)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

bool isChinese(char32_t c) {
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF) ||
         (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// The string literals of the game's sources under `root` that hold a Chinese character, with
// escapes (which stand for ASCII) taken out.
std::vector<SourceText> chineseTexts(const std::filesystem::path& root) {
  const std::regex charLiteral(R"re('(?:[^'\\]|\\.)+')re");
  const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
  const std::regex escape(R"(\\.)");
  std::vector<SourceText> out;
  for (const auto& file : gameSourceFiles(root)) {
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::string code = std::regex_replace(line, charLiteral, "' '");
      for (std::sregex_iterator it(code.begin(), code.end(), literal), end; it != end; ++it) {
        std::string text = std::regex_replace((*it)[1].str(), escape, "");
        std::u32string chars = decode(text);
        if (std::none_of(chars.begin(), chars.end(), isChinese)) continue;
        out.push_back({(*it)[1].str(), std::filesystem::relative(file, root).generic_string() +
                                           ":" + std::to_string(number)});
      }
    }
  }
  return out;
}

// Each character of the texts that `font` does not draw, with its text and place.
std::vector<std::string> missingGlyphs(const std::vector<SourceText>& texts, const Font& font) {
  const std::regex escape(R"(\\.)");
  std::vector<std::string> out;
  for (const SourceText& t : texts) {
    std::string plain = std::regex_replace(t.text, escape, "");
    for (char32_t c : decode(plain)) {
      if (c == ' ' || font.hasGlyph(c)) continue;
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      std::string shown = c == 0xFFFD ? "a byte that is no UTF-8" : code;
      out.push_back(shown + " in \"" + t.text + "\"  (" + t.where + ")");
    }
  }
  return out;
}

class Glyphs : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(mountDataFolder(dataDir())) << "no data tree at " << dataDir();
    font = loadFont("chinese_heiti.yaml");
    ASSERT_TRUE(font && !font->isBuiltin()) << "the Chinese font does not load";
  }
  FontPtr font;
};

TEST_F(Glyphs, TheChineseFontDrawsEveryChineseTextOfTheGame) {
  auto texts = chineseTexts(sourceDir());
  ASSERT_GT(texts.size(), 10u) << "the scan finds the game's Chinese texts";
  auto missing = missingGlyphs(texts, *font);
  EXPECT_TRUE(missing.empty()) << "characters chinese_heiti.yaml does not draw"
                               << joinLines(missing);
}

// The check itself, on a small source tree of its own: a character far outside the font's
// range is reported with its text and place; the font's own characters, escapes, character
// literals and the tests' texts are not.
TEST_F(Glyphs, TheCheckNamesTheTextAndFileOfAMissingCharacter) {
  auto root = documents() / "src";
  std::filesystem::create_directories(root / "menus");
  std::filesystem::create_directories(root / "tests");
  std::ofstream(root / "menus/title.cpp") << "label(\"开始游戏\"); tip(\"第一步，1000种死法！\");\n"
                                          << "char q = '\"'; banner(\"你好\\n\\\"𠀀\\\"世界\");\n"
                                          << "log(\"English only\");\n";
  std::ofstream(root / "tests/title_test.cpp") << "check(\"𠀀\");\n";
  auto texts = chineseTexts(root);
  EXPECT_EQ(texts.size(), 3u);
  auto missing = missingGlyphs(texts, *font);
  ASSERT_EQ(missing.size(), 1u) << joinLines(missing);
  EXPECT_EQ(missing[0], "U+20000 in \"你好\\n\\\"𠀀\\\"世界\"  (menus/title.cpp:2)");
}

}  // namespace
}  // namespace quop::datatest
