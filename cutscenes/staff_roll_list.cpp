// The staff roll's content: who made the game, who tested it and who helped. The names are
// the studio's own list, the pictures descriptions under the UI folder; the two variants differ
// only in where the blank lines stand among the playtesters and in the letter case of one name.
#include <string>
#include <vector>

#include "cutscenes/staff_roll.h"

namespace quop::cutscenes {
namespace {

// The entry's kind is not stored: staffEntryKind() reads it from the text, so brackets make a
// title and a "yaml" path a picture.
StaffEntry text(std::string t) { return {{std::move(t)}, false}; }
// An empty text is what marks a blank line, which moves the page down by 35 units.
StaffEntry blank() { return text(""); }
// One element in a row stands on the centre line. Unlike a picture given through text(), a
// portrait given here is shrunk to 0.8.
StaffEntry row(std::string a) { return {{std::move(a)}, true}; }
StaffEntry row(std::string a, std::string b) { return {{std::move(a), std::move(b)}, true}; }

// Pictures bring a margin above but none below, so on this page a blank follows each picture that
// has text after it.
StaffPage firstPage() {
  return {
      text("credits/companylogo.yaml"),
      blank(),
      text("[TARNWICK STUDIO]"),
      text("[PRESENTS]"),
      blank(),
      text("ORVEL QUANTRIDGE"),
      text("MAELA TINDERSOFT"),
      text("BRISO KALLENDAR"),
      text("FENWAY OSTRACK"),
      text("LIRRA PELLMORROW"),
      text("TOBIN HASKAVELL"),
      text("ZENNA MORVETHIL"),
      text("CADRIC ULLENBY"),
      text("credits/pic-1.yaml"),
      blank(),
      text("[AUDIO PROVIDER]"),
      text("HUMMING KETTLE SOUNDWORKS"),
      text("credits/audio_provider.yaml"),
      blank(),
      text("[THEME SONG]"),
      text("PLAYED BY THE PEBBLEFORD PICKERS"),
      blank(),
      text("credits/pic-3.yaml"),
  };
}

// The beta testers and playtesters with the portraits; `fourThree` picks the blank lines and
// the case of the one name that differs.
StaffPage secondPage(bool fourThree) {
  // These six rows and the fourteen below are joined into one list of twenty; adding or removing a
  // row means changing the split indices further down.
  const std::vector<StaffEntry> earlyPlaytesters = {
      row("ARLO VINTRESS", "BECCA MOLLINGTAY"), row("CORBIN FASSELWICK", "DALLA PRUNKETT"),
      row("EDRIC SOLLOWAY", "FAYE QUARNDELL"),  row("GILROY THESTLEBY", "HESSA WINDLEMERE"),
      row("IVO CRANNASTY", "JORIE BLATHWICK"),  row("KESTON MURRELDINE", "LUNA ABBERTHWAITE"),
  };
  const std::vector<StaffEntry> morePlaytesters = {
      row("MILO DRENNICK", "NELLA OSSAFIELD"),
      row("OTTO PRASKEWELL", "PIPPA RUNCEVALE"),
      row("QUINLAN STORRAWAY", "ROSALIND TEMMICK"),
      row(fourThree ? "SILAS UPPERDOWNE" : "Silas Upperdowne", "TANSY VOLLERTHORN"),
      row("ULRIC WEXENBURY", "VERITY YARNSLOW"),
      row("WALDO ZEPHERTON", "XANDRA AMBLECOTT"),
      row("YORICK BELLASANDE", "ZILLA CORMWEATHER"),
      row("ANSEL DIGGERTON", "BRYONY ELSWICKET"),
      row("CASPIAN FROWDELL", "DELPHINE GRASSMERE"),
      row("EMRYS HOLLOWAYNE", "FLORA INKERSLEY"),
      row("GARETH JOSSAMY", "HOLLIS KNAPPERBY"),
      row("ISOLDE LAMMERTON", "JASPER MEWSFORTH"),
      row("KIRA NETTLEBANK", "LEOPOLD ORRINGALE"),
      row("MARIGOLD PEMBERTASH", "NOLAN QUIBBLEDON"),
  };
  StaffPage page = {
      text("[BETA TESTER]"),
      row("PERRIN ASHWOLD", "QUILLA BRANSTEAD"),
      row("RENLY COTTERWICK", "SAFFIE DUNMARROW"),
      row("TAVIS ELLINGHURST", "UNA FARROWDALE"),
      row("VANCE GORRINGBY"),
      text("credits/pic-2.yaml"),
  };
  // Copies the half-open range from `from` up to but not including `to`. There is no bounds test,
  // so `to` must not exceed the list's size, and the list must not be the page itself, which grows
  // during the insert.
  auto append = [&page](const std::vector<StaffEntry>& entries, size_t from, size_t to) {
    page.insert(page.end(), entries.begin() + from, entries.begin() + to);
  };
  // The twenty rows of playtesters, split by one blank line at a place that differs.
  std::vector<StaffEntry> all = earlyPlaytesters;
  all.insert(all.end(), morePlaytesters.begin(), morePlaytesters.end());
  // Both branches add the same 23 entries in number: one title, two blanks and twenty rows. That
  // is 40 + 70 + 700 = 810 units either way, so the choice moves the blanks without changing the
  // page's height.
  if (fourThree) {
    page.push_back(blank());
    page.push_back(text("[PLAYTESTER]"));
    // Fourteen rows are the six early ones and the first eight of the later list; the remaining
    // six follow the blank.
    append(all, 0, 14);
    page.push_back(blank());
    append(all, 14, 20);
  } else {
    page.push_back(text("[PLAYTESTER]"));
    // Here the blank stands below the heading, where the 4:3 page has it above.
    page.push_back(blank());
    append(all, 0, 4);
    page.push_back(blank());
    append(all, 4, 20);
  }
  page.push_back(blank());
  page.push_back(row("credits/portrait_1.yaml", "credits/portrait_2.yaml"));
  page.push_back(row("credits/portrait_3.yaml"));
  // Seven rows of two, from 4 and 5 up to 16 and 17. Portraits 3 and 18 get rows of their own
  // around the loop, which makes eighteen portraits in ten rows.
  for (int k = 4; k <= 16; k += 2)
    page.push_back(row("credits/portrait_" + std::to_string(k) + ".yaml",
                       "credits/portrait_" + std::to_string(k + 1) + ".yaml"));
  page.push_back(row("credits/portrait_18.yaml"));
  page.push_back(blank());
  page.push_back(text("credits/pic-4.yaml"));
  return page;
}

// The shortest page: a title and a name, 75 units before the bottom margin.
StaffPage thirdPage() { return {text("[BRISKLET BABY]"), text("POPPY QUANTRIDGE")}; }

// The text down to the last title takes 40 + 7 * 35 + 35 + 40 = 360 units; the closing picture
// starts 15 below that.
StaffPage fourthPage() {
  return {
      text("[SPECIAL THANKS]"),
      text("THE MOSSBURY GAME CLUB"),
      text("GRANNY WILHELMINA OSTRACK"),
      text("THE NIGHT OWLS OF DOCK STREET"),
      text("BARNABY TINDERSOFT"),
      text("THE LANTERN HALL COFFEE CREW"),
      text("EVERY FRIEND WHO SENT A DRAWING"),
      text("OUR PATIENT FAMILIES"),
      blank(),
      text("[AND THOSE WHO HELPED US BUT WE FORGOT TO MENTION!]"),
      text("credits/pic-5.yaml"),
  };
}

// The order here is the order on screen; StaffRoll asks for the pages by position, counting from
// 1.
std::vector<StaffPage> variant(bool fourThree) {
  return {firstPage(), secondPage(fourThree), thirdPage(), fourthPage()};
}

}  // namespace

const std::vector<StaffPage>& staffRollVariant(bool fourThree) {
  // Both variants are built together on the first call, whichever is asked for. Being static, they
  // keep their addresses for as long as a roll points at them.
  static const std::vector<StaffPage> wide = variant(false);
  static const std::vector<StaffPage> square = variant(true);
  return fourThree ? square : wide;
}

}  // namespace quop::cutscenes
