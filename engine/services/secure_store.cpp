/*
 * Stores one coin balance as text in a file and hands out the store in use. setCoinBalance()
 * replaces the whole file, while coinBalance() and balanceUnreadable() read it afresh through
 * parseCoinBalance(), so no balance is held in memory. secureStore() makes a local store whenever
 * the slot is empty: at first use, after a reset or after null was installed.
 */
#include "engine/services/secure_store.h"

#include <string_view>
#include <system_error>

#include "engine/base/log.h"
#include "engine/base/reset_hooks.h"
#include "engine/services/device.h"
#include "engine/services/services_file.h"
#include "engine/services/services_text.h"

namespace quop {
namespace {

constexpr const char* kFileName = "secure_store.dat";
constexpr std::string_view kCoinKey = "coinCount=";

std::unique_ptr<SecureStore>& slot() {
  static std::unique_ptr<SecureStore> s = [] {
    addResetHook("secureStore", [] { slot().reset(); });
    return std::unique_ptr<SecureStore>();
  }();
  return s;
}

}  // namespace

SecureStore& secureStore() {
  auto& s = slot();
  if (!s) s = std::make_unique<LocalSecureStore>();
  return *s;
}

void setSecureStore(std::unique_ptr<SecureStore> store) { slot() = std::move(store); }

std::filesystem::path LocalSecureStore::file() const {
  return device().documentsFolder() / kFileName;
}

std::optional<int64_t> parseCoinBalance(std::string_view t) {
  // A single line feed is dropped: "coinCount=25" gives 25 with or without it, while a second line
  // feed, a missing number or "coinCount=-1" gives nothing.
  if (!t.empty() && t.back() == '\n') t.remove_suffix(1);
  if (t.substr(0, kCoinKey.size()) != kCoinKey) return std::nullopt;
  auto coins = parseInteger(t.substr(kCoinKey.size()));
  if (!coins || *coins < 0) return std::nullopt;
  return coins;
}

std::optional<int64_t> LocalSecureStore::coinBalance() const {
  auto text = readServiceFile(file());
  if (!text) return std::nullopt;
  auto coins = parseCoinBalance(*text);
  if (!coins) {
    logError("SecureStore: ", file().string(), " holds no readable coin balance");
    return std::nullopt;
  }
  return coins;
}

bool LocalSecureStore::balanceUnreadable() const {
  std::error_code ec;
  // A missing file means that no balance was stored, which is not damage. Only a file that exists
  // and then fails to read or parse counts.
  if (!std::filesystem::exists(file(), ec)) return false;
  auto text = readServiceFile(file());
  return !text || !parseCoinBalance(*text);
}

bool LocalSecureStore::setCoinBalance(int64_t coins) {
  if (coins < 0) {
    logWarning("SecureStore: a negative coin balance (", coins, ") is stored as 0");
    coins = 0;
  }
  return writeServiceFile(file(), concat(kCoinKey, coins, "\n"), 0600);
}

}  // namespace quop
