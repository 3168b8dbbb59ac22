#include "tools/levelbot/play.h"

#include <SDL.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "engine/backend/headless/headless.h"
#include "engine/backend/headless/headless_platform.h"
#include "engine/backend/sdl/mixer_audio.h"
#include "engine/input/script.h"
#include "game/help/help.h"
#include "game/playfield/level_run.h"
#include "game/services/resource_dir.h"
#include "game/shell/game.h"
#include "tools/levelbot/game_heap.h"
#include "tools/levelbot/offline_http.h"
#include "tools/levelbot/scratch_docs.h"

namespace vex::levelbot {
namespace fs = std::filesystem;
namespace {

ScriptPlayer playerFor(const std::string& script) {
  std::string err;
  auto parsed = InputScript::parse(script, err);
  if (!parsed) throw std::logic_error("the bot wrote a bad touch script: " + err);
  return ScriptPlayer(std::move(*parsed));
}

/// How often a run that waits for an event looks at the state.
constexpr double kLookEveryMs = 250;
/// A tried shot is looked at this often from this long after its release on;
/// once no arrow flies its effect is over, bar the deferred blast of a bomb.
constexpr double kArrowLookEveryMs = 200;
constexpr double kArrowFirstLookMs = 400;

/// What a forked copy sends back: plain numbers, written in one go.
struct Report {
  double timeMs;
  int killersKilled;
  long score;
  int lost, cleared, over, bowBroken, arrowsLeft, targetsLeft, aliveAtCheck;
};

bool writeAll(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool readAll(int fd, void* data, size_t n) {
  char* p = static_cast<char*>(data);
  while (n > 0) {
    ssize_t r = ::read(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

/// The game as a headless run of the binary plays it, offline.
std::unique_ptr<game::Game> botGame(const fs::path& docs, const fs::path& res) {
  EngineConfig c;
  c.resourceDir = res;
  c.documentsDir = docs;
  c.device = *findDeviceProfile("desktop");
  // A try rewinds the game's heap or runs in a forked copy: no saving thread.
  c.savesInPlace = true;
  PlatformParts p = makeHeadlessPlatform(res, [] { return makeSdlWavDecoder(); });
  p.http = std::make_unique<OfflineHttp>();
  return std::make_unique<game::Game>(c, std::move(p));
}

/// What libraries set up once per process and keep (SQLite's globals, SDL's
/// error text of this thread) is set up before any game runs on a GameHeap,
/// so none of it is left in a heap that is restored or given back.
void setUpLibrariesOutsideHeaps() {
  static const bool once = [] {
    sqlite3_initialize();
    SDL_ClearError();
    return true;
  }();
  (void)once;
}

}  // namespace

bool withinReach(double x, double y) {
  // Beyond this box nothing can be reached by an arrow before it is gone.
  constexpr double kLeft = -100, kRight = 580, kTop = -150, kBottom = 330;
  return x > kLeft && x < kRight && y > kTop && y < kBottom;
}

bool doomed(const Outcome& o) { return !o.cleared && (o.lost || o.bowBroken); }

bool useful(const Outcome& o, const Outcome& before) {
  if (doomed(o)) return false;
  return o.cleared || o.killersKilled > before.killersKilled || o.score > before.score;
}

struct LevelGame::State {
  ScratchDocs docs;
  /// The game's own heap, where heaps work: then a try is played on the game
  /// itself and the heap restored after it, instead of in a forked copy.
  std::unique_ptr<GameHeap> heap;
  int level = 0;
  /// When the field opens on the game's clock: the taps that close the
  /// level's tip come first, as in a replay, and every shot that much later.
  double fieldOpensMs = 0;
  std::vector<Shot> shots;
  std::unique_ptr<game::Game> game;
  std::unique_ptr<ScriptPlayer> player;
  int killersAtStart = 0;

  State() {
    setUpLibrariesOutsideHeaps();
    if (GameHeap::available()) heap = std::make_unique<GameHeap>();
  }
  ~State() {
    // The game and its touches go while their heap is still there.
    GameHeap::Scope in(heap.get());
    player.reset();
    game.reset();
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;
};

LevelGame::LevelGame(const fs::path& resDir, int level, std::vector<Shot> shots)
    : s_(std::make_unique<State>()) {
  s_->level = level;
  s_->shots = std::move(shots);
  const TipTaps tip = tipTapsFor(resDir, level);
  s_->fieldOpensMs = tip.fieldOpensMs;
  const std::string script = scriptFor(s_->shots, level, tip.touches, tip.fieldOpensMs);
  GameHeap::Scope in(s_->heap.get());
  s_->game = botGame(s_->docs.path(), resDir);
  s_->game->boot();
  if (!s_->game->startLevel(level))
    throw std::runtime_error("there is no level " + std::to_string(level));
  // The tip pauses the field until its taps close it, so the game is played
  // exactly as its written script replays it; the search's times are field
  // times, counted from that moment.
  s_->player = std::make_unique<ScriptPlayer>(playerFor(script));
  s_->killersAtStart = s_->game->dumpState()["registries"]["killerBirdsTable"].get<int>();
}

LevelGame::~LevelGame() = default;

double LevelGame::now() const { return s_->game->engine().now() - s_->fieldOpensMs; }

namespace {

/// Runs whole frames of `game`, fed by `player`, until its clock reaches `ms`.
void runGameTo(game::Game& game, ScriptPlayer* player, double ms) {
  Engine& e = game.engine();
  if (e.now() >= ms) return;
  // Frames are 1000/60 ms; stop on the first frame at or after `ms`.
  long n = static_cast<long>((ms - e.now()) * 60.0 / 1000.0) + 1;
  runHeadlessFrames(e, n, player);
}

}  // namespace

void LevelGame::runTo(double fieldMs) {
  GameHeap::Scope in(s_->heap.get());
  runGameTo(*s_->game, s_->player.get(), fieldMs + s_->fieldOpensMs);
}

void LevelGame::look(const std::function<void(const nlohmann::json&)>& see) const {
  GameHeap::Scope in(s_->heap.get());
  const nlohmann::json seen = s_->game->dumpState();
  GameHeap::Scope outside(nullptr);
  see(seen);
}

nlohmann::json LevelGame::state() const {
  // The caller's copy lives outside the game's heap.
  nlohmann::json out;
  look([&out](const nlohmann::json& s) { out = s; });
  return out;
}

Outcome LevelGame::read() const {
  GameHeap::Scope in(s_->heap.get());
  nlohmann::json s = s_->game->dumpState();
  Outcome o;
  o.timeMs = s["time"].get<double>() - s_->fieldOpensMs;
  o.killersAtStart = s_->killersAtStart;
  o.killersKilled = s_->killersAtStart - s["registries"]["killerBirdsTable"].get<int>();
  o.score = s["score"].get<long>();
  o.lost = s["fishCaught"].get<bool>();
  o.cleared = s["gameOverScheduled"].get<bool>() && !o.lost;
  o.over = s.value("gameOverScreenFired", 0) > 0;
  o.bowBroken = s.value("bowBlownAway", false);
  o.arrowsLeft = s["availableArrows"].get<int>();
  for (const auto& obj : s["objects"]) {
    const std::string registry = obj.value("registry", "");
    if (registry != "killerBirdsTable" && registry != "nonKillerBirdsTable" &&
        registry != "eggsTable")
      continue;
    if (obj.value("dying", false) || obj.value("score", 1) <= 0) continue;
    ++o.targetsLeft;
    if (obj.value("birdType", "") == "nonkiller_pregnant" && obj.value("eggsLaid", 0) == 0)
      ++o.targetsLeft;
  }
  return o;
}

bool LevelGame::targetInView() const {
  GameHeap::Scope in(s_->heap.get());
  nlohmann::json s = s_->game->dumpState();
  for (const auto& o : s["objects"]) {
    const std::string registry = o.value("registry", "");
    if (registry == "fishTable" || registry == "arrowsTable" || registry == "arrowBirdGroupTable")
      continue;
    if (!o.value("visible", false) || o.value("dying", false)) continue;
    double x = o.value("x", 0.0), y = o.value("y", 0.0);
    if (withinReach(x, y)) return true;
  }
  return false;
}

void LevelGame::keepTheFishSafe() {
  GameHeap::Scope in(s_->heap.get());
  for (const auto& fish : s_->game->run().fishTable)
    if (fish) s_->game->engine().physics().removeBody(fish->displayObject());
}

Outcome LevelGame::runToEnd(double capMs) {
  for (;;) {
    runTo(std::min(capMs, now() + kLookEveryMs));
    Outcome o = read();
    if (o.over || o.timeMs >= capMs) return o;
  }
}

double LevelGame::runToDoom(double capMs) {
  for (;;) {
    runTo(std::min(capMs, now() + kLookEveryMs));
    Outcome o = read();
    if (doomed(o)) return o.timeMs;
    if (o.cleared || o.timeMs >= capMs) return capMs;
  }
}

Outcome LevelGame::playTry(const std::string& touches, const Shot& shot, double until,
                           const Outcome& before, double checkMs) {
  GameHeap::Scope in(s_->heap.get());
  // Never deleted: the heap's restore, or the forked copy's end, takes it.
  auto* player = new ScriptPlayer(playerFor(touches));
  auto runTo = [&](double fieldMs) { runGameTo(*s_->game, player, fieldMs + s_->fieldOpensMs); };
  double look = std::min(until, shot.releaseMs + kArrowFirstLookMs);
  for (;;) {
    runTo(look);
    if (look >= until || s_->game->run().arrowsTable.empty()) break;
    look = std::min(until, look + kArrowLookEveryMs);
  }
  Outcome o = read();
  if (useful(o, before) && !o.cleared && checkMs > o.timeMs) {
    runTo(checkMs);
    o.aliveAtCheck = !doomed(read());
  }
  return o;
}

std::vector<Outcome> LevelGame::tryEach(const std::vector<Shot>& next,
                                        const std::vector<double>& until, const Outcome& before,
                                        double checkMs) {
  std::vector<Outcome> out;
  out.reserve(next.size());
  std::optional<GameHeap::Saved> saved;
  if (s_->heap) {
    saved.emplace();
    s_->heap->save(*saved);
  }
  // Whatever happens, this game ends as it was before the tries.
  struct PutBack {
    LevelGame::State& s;
    const std::optional<GameHeap::Saved>& saved;
    ~PutBack() {
      if (saved) s.heap->restore(*saved);
    }
  } putBack{*s_, saved};
  for (size_t i = 0; i < next.size(); ++i) {
    std::vector<Shot> line = s_->shots;
    line.push_back(next[i]);
    // Only the new shot's touches: this game's own have been fed already.
    auto touches = touchesFor(line);
    std::string script;
    for (size_t t = touches.size() - 3; t < touches.size(); ++t) {
      ScriptedTouchLine touch = touches[t];
      touch.timeMs += s_->fieldOpensMs;
      script += formatTouch(touch) + "\n";
    }
    if (saved) {
      if (i > 0) s_->heap->restore(*saved);
      out.push_back(playTry(script, next[i], until[i], before, checkMs));
      continue;
    }
    int fds[2];
    if (::pipe(fds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    pid_t pid = ::fork();
    if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (pid == 0) {
      // The copy: play the one shot, report, and leave without tearing
      // anything down (the parent owns the scratch directory).
      ::close(fds[0]);
      Outcome o = playTry(script, next[i], until[i], before, checkMs);
      Report r{o.timeMs, o.killersKilled, o.score,      o.lost,        o.cleared,
               o.over,   o.bowBroken,     o.arrowsLeft, o.targetsLeft, o.aliveAtCheck};
      bool ok = writeAll(fds[1], &r, sizeof r);
      ::_exit(ok ? 0 : 1);
    }
    ::close(fds[1]);
    Report r{};
    bool got = readAll(fds[0], &r, sizeof r);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      throw std::runtime_error("a forked copy of level " + std::to_string(s_->level) + " failed");
    Outcome o;
    o.timeMs = r.timeMs;
    o.killersAtStart = s_->killersAtStart;
    o.killersKilled = r.killersKilled;
    o.score = r.score;
    o.lost = r.lost != 0;
    o.cleared = r.cleared != 0;
    o.over = r.over != 0;
    o.bowBroken = r.bowBroken != 0;
    o.arrowsLeft = r.arrowsLeft;
    o.targetsLeft = r.targetsLeft;
    o.aliveAtCheck = r.aliveAtCheck != 0;
    out.push_back(o);
  }
  return out;
}

Outcome playLevel(const fs::path& resDir, int level, const std::vector<Shot>& shots,
                  double untilMs) {
  LevelGame g(resDir, level, shots);
  g.runTo(untilMs);
  return g.read();
}

namespace {

TipTaps findTipTaps(const fs::path& resDir, int level) {
  // A tap every 200 ms, low on the screen and clear of the tip's texts, until
  // the tip has shown all it holds and closed.
  constexpr int kMostTaps = 30;
  constexpr double kTapEveryMs = 200;
  constexpr double kTapX = 240, kTapY = 300;
  ScratchDocs docs;
  auto game = botGame(docs.path(), resDir);
  game->boot();
  if (!game->startLevel(level))
    throw std::runtime_error("there is no level " + std::to_string(level));
  TipTaps out;
  if (!game->help().openOverlay()) return out;
  std::vector<ScriptedTouchLine> taps;
  std::string script;
  for (int k = 1; k <= kMostTaps; ++k) {
    double up = k * kTapEveryMs;
    taps.push_back({up - kTouchStepMs, "began", kTapX, kTapY});
    taps.push_back({up, "ended", kTapX, kTapY});
    script += formatTouch(taps[taps.size() - 2]) + "\n" + formatTouch(taps.back()) + "\n";
  }
  ScriptPlayer player = playerFor(script);
  Engine& e = game->engine();
  for (int k = 1; k <= kMostTaps; ++k) {
    double up = k * kTapEveryMs;
    runHeadlessFrames(e, static_cast<long>((up - e.now()) * 60.0 / 1000.0) + 1, &player);
    if (!game->help().openOverlay()) {
      out.touches.assign(taps.begin(), taps.begin() + 2 * k);
      out.fieldOpensMs = up;
      return out;
    }
  }
  throw std::runtime_error("the tip of level " + std::to_string(level) + " stays open after " +
                           std::to_string(kMostTaps) + " taps");
}

}  // namespace

TipTaps tipTapsFor(const fs::path& resDir, int level) {
  // Every game of a search starts the same level: its taps are found once.
  static std::map<std::pair<fs::path, int>, TipTaps> found;
  auto key = std::make_pair(resDir, level);
  auto it = found.find(key);
  if (it == found.end()) it = found.emplace(key, findTipTaps(resDir, level)).first;
  return it->second;
}

std::string replayScriptFor(const fs::path& resDir, int level, const std::vector<Shot>& shots) {
  TipTaps tip = tipTapsFor(resDir, level);
  return scriptFor(shots, level, tip.touches, tip.fieldOpensMs);
}

fs::path defaultResourceDir() {
  if (const char* env = std::getenv("VEX_RES_DIR"); env && *env) return env;
  return vex::game::builtResourceDir();
}

}  // namespace vex::levelbot
