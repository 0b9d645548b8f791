// The platform's game service: availability, the local player's sign-in, achievement
// progress and leaderboard scores. A report that cannot be delivered comes back later, at
// the next step and never inside the report call, through the game function named in it,
// called as (identifier, value). The local service keeps what it was sent in a file of the
// documents folder and can be told to fail.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quop {

// The game's entry point that sends retained reports again, called after a sign-in.
inline constexpr const char* GAME_SERVICE_FLUSH_ENTRY_POINT = "flushRetainedGameCenterData";

class GameService {
 public:
  virtual ~GameService() = default;
  virtual bool available() const = 0;
  virtual bool offersSignIn() const = 0;
  // Signs the local player in; true when a player is signed in afterwards.
  virtual bool signIn() = 0;
  virtual bool signedIn() const = 0;
  // Progress in percent (100 or more is completed).
  virtual void reportAchievement(const std::string& id, double percent,
                                 const std::string& failureCallback) = 0;
  virtual void postScore(const std::string& leaderboard, int64_t score,
                         const std::string& failureCallback) = 0;
  // Runs once per step: the service hands back what failed since the last step.
  virtual void update() {}
};

// What the local service keeps: the highest progress per achievement and the best score per
// leaderboard. Its file has one "achievement\t<id>\t<percent>" or "score\t<id>\t<score>"
// line each.
struct GameServiceRecords {
  std::map<std::string, double> achievements;
  std::map<std::string, int64_t> scores;
  bool operator==(const GameServiceRecords&) const = default;
};
// Reads the file's text; unreadable lines are skipped and counted in `badLines`.
GameServiceRecords parseGameServiceRecords(std::string_view text, size_t& badLines);
std::string writeGameServiceRecords(const GameServiceRecords& records);

class LocalGameService : public GameService {
 public:
  bool available() const override { return available_; }
  bool offersSignIn() const override { return true; }
  bool signIn() override;
  bool signedIn() const override { return available_ && signedIn_; }
  // A report fails when the service is unavailable, no player is signed in or it is
  // told to fail.
  void reportAchievement(const std::string& id, double percent,
                         const std::string& failureCallback) override;
  void postScore(const std::string& leaderboard, int64_t score,
                 const std::string& failureCallback) override;
  void update() override;

  void setAvailable(bool on) { available_ = on; }
  void setFailing(bool on) { failing_ = on; }
  // The highest progress and the best score received so far.
  std::optional<double> achievement(const std::string& id);
  std::optional<int64_t> bestScore(const std::string& leaderboard);
  size_t pendingFailures() const { return failures_.size(); }
  std::filesystem::path file() const;

 private:
  struct Failure {
    std::string callback, id;
    double value;
  };
  bool accepts(const std::string& what, const std::string& id, const std::string& callback,
               double value);
  GameServiceRecords& kept();
  void save();

  bool available_ = true;
  bool signedIn_ = false;
  bool failing_ = false;
  std::vector<Failure> failures_;
  std::filesystem::path keptFrom_;
  GameServiceRecords kept_;
};

// The game service in use: the local one unless another was installed.
GameService& gameService();
// Installs a service (null puts a fresh local one back); the engine reset does the latter.
void setGameService(std::unique_ptr<GameService> service);
// The local service when it is the one in use, else null.
LocalGameService* localGameService();

}  // namespace quop
