// Fuzz target: the local services' files take any bytes without crashing, and what the game
// service's reader accepts writes out and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/services/game_service.h"
#include "engine/services/secure_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  quop::parseCoinBalance(text);
  size_t bad = 0;
  auto records = quop::parseGameServiceRecords(text, bad);
  size_t badAgain = 0;
  auto back = quop::parseGameServiceRecords(quop::writeGameServiceRecords(records), badAgain);
  if (badAgain != 0 || !(back == records)) std::abort();
  return 0;
}
