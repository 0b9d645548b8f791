// The device's secure store, which keeps the coin balance of touch devices apart from the
// save file. The local store is a file of the documents folder that only its owner may
// read or write (mode 0600).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace quop {

// The local store's file is one line "coinCount=<n>"; nothing for anything else.
std::optional<int64_t> parseCoinBalance(std::string_view text);

class SecureStore {
 public:
  virtual ~SecureStore() = default;
  virtual bool available() const = 0;
  // The stored balance; nothing when none was stored (or it cannot be read).
  virtual std::optional<int64_t> coinBalance() const = 0;
  // True when a balance was stored but cannot be read back (a damaged store): the caller
  // can then keep the balance it has rather than take none.
  virtual bool balanceUnreadable() const { return false; }
  // Stores the balance (a negative one as 0); false when it could not be stored.
  virtual bool setCoinBalance(int64_t coins) = 0;
};

class LocalSecureStore : public SecureStore {
 public:
  bool available() const override { return true; }
  std::optional<int64_t> coinBalance() const override;
  bool balanceUnreadable() const override;
  bool setCoinBalance(int64_t coins) override;
  std::filesystem::path file() const;
};

SecureStore& secureStore();
// Installs a store (null puts a fresh local one back); the engine reset does the latter.
void setSecureStore(std::unique_ptr<SecureStore> store);

}  // namespace quop
