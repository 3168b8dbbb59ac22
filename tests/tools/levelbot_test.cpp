// The level bot: its touches turn the bow as a player's finger would, the
// forked tries of a shot agree with playing the whole line afresh, and its
// command line refuses what it cannot use.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>

#include "engine/backend/headless/headless.h"
#include "engine/input/script.h"
#include "game/help/help.h"
#include "game/shell/game.h"
#include "support/harness.h"
#include "tools/levelbot/bound.h"
#include "tools/levelbot/chart.h"
#include "tools/levelbot/options.h"
#include "tools/levelbot/play.h"
#include "tools/levelbot/report.h"
#include "tools/levelbot/search.h"
#include "tools/levelbot/shots.h"

namespace vex::levelbot {
namespace {

/// The direction of the newest arrow in flight, in degrees, read from the
/// state dump (arrows are registered in the order they were launched).
std::optional<double> newestArrowDirection(const nlohmann::json& state) {
  std::optional<double> direction;
  for (const auto& o : state["objects"]) {
    if (o["registry"] != "arrowsTable") continue;
    double vx = o["velocity"][0].get<double>(), vy = o["velocity"][1].get<double>();
    direction = std::atan2(vy, vx) * 180 / std::numbers::pi;
  }
  return direction;
}

TEST(LevelBotTouches, ArrowsLeaveAlongTheRotationsTheShotsAskFor) {
  // Each line of shots is played in a fresh game from its script text, as the
  // binary's --input would play it; every arrow is read just after release.
  // A rotation the bow cannot take leaves it where the shot before left it.
  struct Case {
    const char* what;
    std::vector<Shot> shots;
    std::vector<double> expected;
  } cases[] = {
      {"no turn", {{1000, kStartRotation}}, {kStartRotation}},
      {"steep, then nearly flat", {{1000, -140}, {2000, -3}}, {-140, -3}},
      {"up, then back down", {{1000, -95.5}, {2000, -40.25}}, {-95.5, -40.25}},
      {"beyond the limits", {{1000, -60}, {2000, -160}, {3000, 5}}, {-60, -60, -60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir docs;
    game::Game g(test::testConfig(docs.path()), test::headlessPlatform());
    g.boot();
    ASSERT_TRUE(g.startLevel(1));
    g.help().closeOpenOverlay();  // as the bot does: its shots are timed on an open field
    std::string err;
    auto script = InputScript::parse(scriptFor(c.shots, 1), err);
    ASSERT_TRUE(script) << err;
    ScriptPlayer player(std::move(*script));
    for (size_t i = 0; i < c.shots.size(); ++i) {
      while (g.engine().now() < c.shots[i].releaseMs + 20)
        runHeadlessFrames(g.engine(), 1, &player);
      auto direction = newestArrowDirection(g.dumpState());
      ASSERT_TRUE(direction) << "shot " << i + 1 << " launched nothing";
      EXPECT_NEAR(*direction, c.expected[i], 0.01) << "shot " << i + 1;
    }
  }
}

TEST(LevelBotPlay, ATriedShotAgreesWithPlayingTheWholeLineAfresh) {
  // Level 1's first killer taken by a lob at 800 ms, then tries for a second
  // shot: one that takes the next killer, misses, and a shot with the first
  // as the only one (the same release as the lob but a different aim). The
  // useful ones are looked at again just after the line would be lost. Each
  // try is played on the game itself, whose heap is put back after it (or in
  // a forked copy where heaps do not work): every try must read as the whole
  // line played afresh does.
  const std::vector<Shot> first = {{800, -114}};
  const std::vector<Shot> tries = {{4800, -114}, {4800, -30}, {5400, -60}};
  const double until = 7000;
  const double doom = LevelGame(test::resourceDir(), 1, first).runToDoom(60000);
  ASSERT_LT(doom, 60000) << "the second killer takes the fish";
  const double check = doom + 250;
  LevelGame played(test::resourceDir(), 1, first);
  played.runTo(4800 - kPullMs - 60);
  const Outcome before = played.read();
  std::vector<Outcome> tried =
      played.tryEach(tries, std::vector<double>(tries.size(), until), before, check);
  ASSERT_EQ(tried.size(), tries.size());
  int kills = 0;
  for (size_t i = 0; i < tries.size(); ++i) {
    SCOPED_TRACE(i);
    std::vector<Shot> line = first;
    line.push_back(tries[i]);
    Outcome afresh = playLevel(test::resourceDir(), 1, line, until);
    EXPECT_EQ(tried[i].killersKilled, afresh.killersKilled);
    EXPECT_EQ(tried[i].score, afresh.score);
    EXPECT_EQ(tried[i].lost, afresh.lost);
    EXPECT_EQ(tried[i].arrowsLeft, afresh.arrowsLeft);
    if (useful(afresh, before)) {
      EXPECT_EQ(tried[i].aliveAtCheck, !doomed(playLevel(test::resourceDir(), 1, line, check)));
    }
    kills = std::max(kills, afresh.killersKilled);
  }
  // The shot that takes the second killer lives through its catch.
  EXPECT_TRUE(tried[0].aliveAtCheck);
  // The fixture must really tell hits from misses.
  EXPECT_EQ(kills, 2);
  EXPECT_LT(std::min({tried[0].killersKilled, tried[1].killersKilled, tried[2].killersKilled}), 2);
}

TEST(LevelBotPlay, AfterItsTriesAGamePlaysOnAsIfNothingHadBeenTried) {
  // Tries that blow up bombs, take birds, break the bow or miss, each played
  // to its end and put back; then the game, and the last try, must go on
  // exactly as fresh games do: every object in the same place, moving the
  // same way (Box2D's contacts, the timers, tweens and the random state
  // included), up to the moment the line is read.
  struct Case {
    int level;
    std::vector<Shot> first;
    std::vector<Shot> tries;
    double readAt;
  } cases[] = {
      {1, {{800, -114}}, {{4800, -114}, {4800, -30}, {4800, -60}}, 9000},
      {12, {{3000, -40}}, {{6200, -80}, {6200, -40}, {6200, -120}, {6200, -60}}, 11000},
      {25, {{5900, -72}}, {{6100, -27}, {6100, -60}, {6100, -100}}, 11000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    const double at = c.tries[0].releaseMs - kPullMs - 60;
    LevelGame played(test::resourceDir(), c.level, c.first);
    played.runTo(at);
    const Outcome before = played.read();
    played.tryEach(c.tries, std::vector<double>(c.tries.size(), c.readAt), before, 0);
    played.runTo(c.readAt);
    LevelGame fresh(test::resourceDir(), c.level, c.first);
    fresh.runTo(c.readAt);
    EXPECT_EQ(played.state()["objects"], fresh.state()["objects"]);
    EXPECT_EQ(played.read().score, fresh.read().score);

    // The last try, made after the others and made alone, reads as its whole
    // line played afresh.
    std::vector<Shot> line = c.first;
    line.push_back(c.tries.back());
    LevelGame lastFirst(test::resourceDir(), c.level, c.first);
    lastFirst.runTo(at);
    const Outcome alone = lastFirst.tryEach({c.tries.back()}, {c.readAt}, before, 0)[0];
    LevelGame afterOthers(test::resourceDir(), c.level, c.first);
    afterOthers.runTo(at);
    const Outcome last =
        afterOthers.tryEach(c.tries, std::vector<double>(c.tries.size(), c.readAt), before, 0)
            .back();
    EXPECT_EQ(alone.timeMs, last.timeMs);
    for (const Outcome* o : {&alone, &last}) {
      // A try ends when its arrow is gone; the fresh line is read then too
      // (on the first frame at or after a time: a hair before the try's frame).
      const Outcome afresh = playLevel(test::resourceDir(), c.level, line, o->timeMs - 1);
      EXPECT_EQ(o->timeMs, afresh.timeMs);
      EXPECT_EQ(o->targetsLeft, afresh.targetsLeft);
      EXPECT_EQ(o->score, afresh.score);
      EXPECT_EQ(o->killersKilled, afresh.killersKilled);
      EXPECT_EQ(o->bowBroken, afresh.bowBroken);
      EXPECT_EQ(o->lost, afresh.lost);
    }
  }
}

TEST(LevelBotScripts, ReplayedFromAFreshStartTheyPlayAsTheBotDid) {
  // The bot closes a level's tip before the first frame; the binary opens it
  // over the paused field on a level's first start. A written script taps the
  // tip away first and comes that much later, so a fresh replay must reach
  // the same field: same score, arrows, fish and every object where it was.
  struct Case {
    int level;
    bool hasTip;
    std::vector<Shot> shots;
  } cases[] = {
      {1, true, {{800, -114}, {4800, -114}}},  // a tip of several lines; two killers shot
      {2, false, {{1500, -60}}},
      {4, true, {{2500, -60}, {5000, -100}}},
      {12, true, {{3000, -40}, {6200, -80}}},
  };
  const double until = 9000;
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    const TipTaps tip = tipTapsFor(test::resourceDir(), c.level);
    EXPECT_EQ(tip.fieldOpensMs > 0, c.hasTip);
    LevelGame bot(test::resourceDir(), c.level, c.shots);
    bot.runTo(until);
    const Outcome seen = bot.read();

    test::TempDir docs;
    game::Game g(test::testConfig(docs.path()), test::headlessPlatform());
    g.boot();
    ASSERT_TRUE(g.startLevel(c.level));
    std::string err;
    auto script = InputScript::parse(replayScriptFor(test::resourceDir(), c.level, c.shots), err);
    ASSERT_TRUE(script) << err;
    ScriptPlayer player(std::move(*script));
    const double end = until + tip.fieldOpensMs;
    runHeadlessFrames(g.engine(), static_cast<long>(end * 60.0 / 1000.0) + 1, &player);
    const nlohmann::json replayed = g.dumpState();
    EXPECT_EQ(replayed["score"].get<long>(), seen.score);
    EXPECT_EQ(replayed["availableArrows"].get<int>(), seen.arrowsLeft);
    EXPECT_EQ(replayed["fishCaught"].get<bool>(), seen.lost);
    EXPECT_EQ(replayed["objects"], bot.state()["objects"]);
    if (c.level == 1) {
      EXPECT_EQ(seen.killersKilled, 2) << "the fixture's shots must hit";
    }
  }
}

/// The built resources with a level data file of one level, `record`.
class OneLevelResources {
 public:
  explicit OneLevelResources(const nlohmann::json& record) {
    namespace fs = std::filesystem;
    for (const auto& e : fs::directory_iterator(test::resourceDir()))
      if (e.path().filename() != "levels")
        fs::create_symlink(e.path(), dir_.path() / e.path().filename());
    nlohmann::json data = {{"catalogues",
                            {{"Lite", {{"allGroups", nlohmann::json::array()}}},
                             {"Paid", {{"allGroups", {{record}}}}}}}};
    fs::create_directories(dir_.path() / "levels");
    std::ofstream(dir_.path() / "levels" / "levels.json") << data.dump();
  }
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  test::TempDir dir_;
};

nlohmann::json killer(double x, double y, double travelTime, double delay) {
  return {{"birdType", "killer"},     {"name", "bird"}, {"startX", x},         {"startY", y},
          {"travelTime", travelTime}, {"delay", delay}, {"numberOfTravels", 1}};
}

nlohmann::json bomber(double startX, double endX, double y, double travelTime, double delay) {
  return {{"birdType", "bomber"},
          {"name", "bird"},
          {"startX", startX},
          {"startY", y},
          {"endX", endX},
          {"endY", y + 1},
          {"travelTime", travelTime},
          {"delay", delay},
          {"numberOfTravels", 1},
          {"xScale", -1},
          {"yScale", startX > endX ? -1 : 1},
          {"imageOrgRotation", 0}};
}

/// A level of two killers, the first passing (126, 98) at about 6.5 s, and
/// one bomber whose bomb is at that point then; the fish of level 12.
nlohmann::json bombBesideKillerLevel(const nlohmann::json& theBomber, int arrows, int star3) {
  nlohmann::json fish = {{"name", "fish"},        {"startX", 250},  {"startY", 295},
                         {"endX", 400},           {"endY", 295},    {"travelTime", 4000},
                         {"numberOfTravels", 0},  {"xScale", 0.17}, {"yScale", 0.17},
                         {"imageOrgRotation", 90}};
  return {{"level", 1},
          {"sections",
           {{{"birdCount", 3},
             {"slots", {killer(-50, -80, 7400, 3000), killer(530, -70, 7400, 6500), theBomber}}},
            {{"arrowCount", arrows}},
            {{"fishCount", 1}, {"slots", {fish}}},
            {{"star1Score", 10000}, {"star2Score", 20000}, {"star3Score", star3}},
            {{"acheivement", star3}}}}};
}

/// A coarse grid, with a budget far above what it needs: the games played
/// decide, not the machine's speed.
SearchSettings fixtureSettings() {
  SearchSettings settings;
  settings.timeStepMs = 200;
  settings.angleStep = 6;
  settings.branches = 2;
  settings.budgetSeconds = 900;
  return settings;
}

TEST(LevelBotSearch, ShootsTheBombBesideTheFirstKillerWhenThatIsTheOnlyWin) {
  // Two arrows, and a bomber whose bomb breaks the bow at about 6.8 s. The
  // first killer can be shot from about 4.5 s, but then the bomb breaks the
  // bow and the second killer takes the fish; shooting the bomb alone leaves
  // two killers for one arrow. The one win: the bomb shot as the first killer
  // passes it at the end of the bomber's line, then the second killer. A
  // search that ranks a kill above saving the bow, or stops looking soon
  // after the first kill it can make, never finds it. The win earns every
  // star, so the search ends with it.
  OneLevelResources res(bombBesideKillerLevel(bomber(540, 130, 60, 6501, 0), 2, 30000));
  LevelResult r = searchLevel(res.path(), 1, fixtureSettings());
  ASSERT_TRUE(r.won) << "best line killed " << r.killersKilled << " of " << r.killers;
  ASSERT_EQ(r.shots.size(), 2u);
  EXPECT_GT(r.shots[0].releaseMs, 5000) << "the bomb is shot as the killer reaches it";
  // The killers and the bomber: 30000, with no arrow left over.
  EXPECT_EQ(r.bestScore, 30000);
}

/// Five arrows; the bomber flies rightwards across the first killer's dive
/// and ends far from the bow, so its bomb harms nothing. Each killer shot on
/// its own wins at once, with three arrows left: 80000. Waiting for the
/// first killer to reach the bomb takes the bomber with it: 90000, the third
/// star, found only by looking on past the first win.
nlohmann::json starsAfterTheFirstWinLevel() {
  return bombBesideKillerLevel(bomber(-70, 480, 60, 6001, 4300), 5, 90000);
}

TEST(LevelBotSearch, TheFirstWinAloneMissesTheThirdStar) {
  OneLevelResources res(starsAfterTheFirstWinLevel());
  SearchSettings settings = fixtureSettings();
  settings.searchForStars = false;
  LevelResult first = searchLevel(res.path(), 1, settings);
  ASSERT_TRUE(first.won);
  EXPECT_EQ(first.bestScore, 80000);
  EXPECT_EQ(first.stars, 2);
}

TEST(LevelBotSearch, AfterTheFirstWinLooksOnForTheStars) {
  OneLevelResources res(starsAfterTheFirstWinLevel());
  LevelResult best = searchLevel(res.path(), 1, fixtureSettings());
  ASSERT_TRUE(best.won);
  EXPECT_EQ(best.bestScore, 90000);
  EXPECT_EQ(best.stars, 3);
  EXPECT_EQ(best.ended, SearchEnd::ThreeStars);
  EXPECT_GT(best.gamesToFirstWin, 0);
  EXPECT_LE(best.gamesToFirstWin, best.replays);
  EXPECT_EQ(thirdStar(best), ThirdStar::Reached);
  EXPECT_EQ(best.shots.size(), 2u);
}

TEST(LevelBotSearch, TheGamesBoundASearchTheSameWayOnEveryRun) {
  // With the games bounded the clock plays no part: two runs give the same
  // line, score and count, and say that the games ended the search.
  OneLevelResources res(starsAfterTheFirstWinLevel());
  SearchSettings settings = fixtureSettings();
  settings.maxGames = 150;
  LevelResult a = searchLevel(res.path(), 1, settings);
  LevelResult b = searchLevel(res.path(), 1, settings);
  EXPECT_EQ(a.ended, SearchEnd::Games);
  EXPECT_EQ(b.ended, SearchEnd::Games);
  EXPECT_EQ(a.replays, b.replays);
  EXPECT_EQ(a.bestScore, b.bestScore);
  ASSERT_EQ(a.shots.size(), b.shots.size());
  for (size_t i = 0; i < a.shots.size(); ++i) {
    EXPECT_EQ(a.shots[i].releaseMs, b.shots[i].releaseMs);
    EXPECT_EQ(a.shots[i].rotation, b.shots[i].rotation);
  }
  // What a worker sends back reads the same.
  LevelResult back = fromJson(toJson(a));
  EXPECT_EQ(back.ended, a.ended);
  EXPECT_EQ(back.replays, a.replays);
  EXPECT_EQ(back.scoreBound, a.scoreBound);
  EXPECT_EQ(back.birds, a.birds);
  EXPECT_EQ(back.gamesToFirstWin, a.gamesToFirstWin);
}

TEST(LevelBotBound, TheMostALineCanScoreFromWhatTakesWhat) {
  // Five arrows; a bird or an egg is worth 10000, an arrow left 20000.
  struct Case {
    const char* what;
    ScoreBound counts;
    long most;
  } cases[] = {
      {"three killers and no bomb: an arrow each, two left", {3, 0, 3, 3, {}}, 70000},
      {"eggs cost no arrow", {5, 2, 3, 3, {}}, 90000},
      {"a blast takes two besides the killers; one killer shows after it",
       {6, 0, 3, 1, {2}},
       130000},
      {"two blasts: each killer falls once", {8, 0, 3, 0, {1, 1}}, 150000},
      {"more killers beyond every blast than arrows: no win", {6, 0, 6, 6, {}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(mostScore(c.counts, 5, 10000, 20000), c.most);
  }
}

TEST(LevelBotBound, NoLineOfAFixtureScoresAboveItsBound) {
  // Read off the level as it flies: two killers, one bomber whose blast can
  // take it and the killers. The best lines the searches above find (90000
  // with five arrows, 30000 with two) must lie within the bound.
  struct Case {
    const char* what;
    nlohmann::json level;
    int arrows;
    long bestKnown;
  } cases[] = {
      {"the bomber's bomb harms nothing", starsAfterTheFirstWinLevel(), 5, 90000},
      {"the bomb breaks the bow", bombBesideKillerLevel(bomber(540, 130, 60, 6501, 0), 2, 30000), 2,
       30000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OneLevelResources res(c.level);
    const ScoreBound b = scoreBoundFor(res.path(), 1, c.arrows, 60000);
    EXPECT_EQ(b.killers, 2);
    EXPECT_EQ(b.targets, 3);
    EXPECT_EQ(b.killersBeyondBlasts, 0);
    ASSERT_EQ(b.blastTakes.size(), 1u);
    EXPECT_LE(b.blastTakes[0], 1) << "besides the killers, only the bomber can be in its blast";
    const long most = mostScore(b, c.arrows, 10000, 20000);
    EXPECT_GE(most, c.bestKnown);
    // Three targets and the arrows left: nothing a line could do scores more.
    EXPECT_LE(most, 30000 + 20000L * c.arrows);
  }
}

TEST(LevelBotChart, ItDrawsWhatItIsGivenOrSaysWhyNot) {
  auto result = [](int level, int stars, bool won) {
    LevelResult r;
    r.level = level;
    r.arrows = 5;
    r.killers = 3;
    r.won = won;
    r.star1 = 30000;
    r.star2 = 60000;
    r.star3 = 90000;
    r.stars = stars;
    r.bestScore = won ? 30000 * stars : 0;
    r.scoreBound = 120000;
    r.firstCatchMs = 6000 + 500 * level;
    r.birds = {{"killer", 3}, {"bomber", level % 3}, {"milBird", level}};
    r.gamesToFirstWin = won ? 100 * level : 0;
    r.shots.assign(won ? 3 : 0, Shot{});
    return r;
  };
  test::TempDir dir;
  struct Case {
    const char* what;
    std::vector<LevelResult> results;
    std::filesystem::path file;
    bool ok;
  } cases[] = {
      {"a few levels",
       {result(1, 3, true), result(2, 2, true), result(3, 0, false)},
       dir.path() / "chart.png",
       true},
      {"nothing searched", {}, dir.path() / "empty.png", true},
      {"a folder that is not there", {result(1, 3, true)}, dir.path() / "no" / "chart.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_EQ(drawChart(c.results, test::resourceDir(), c.file, error), c.ok) << error;
    if (!c.ok) {
      EXPECT_NE(error.find(c.file.string()), std::string::npos) << error;
      continue;
    }
    SDL_Surface* png = IMG_Load(c.file.c_str());
    ASSERT_TRUE(png) << IMG_GetError();
    EXPECT_EQ(png->w, kChartWidth);
    EXPECT_EQ(png->h, kChartHeight);
    SDL_FreeSurface(png);
  }
}

TEST(LevelBotOptions, ReadsWhatItCanUseAndNamesWhatItCannot) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
    const char* errorMentions;
  } cases[] = {
      {{"--levels", "1-3,7,2", "--time-step", "150", "--branches", "2", "--games", "5000",
        "--require-win"},
       true,
       ""},
      {{"--levels", "3-1"}, false, "--levels 3-1"},
      {{"--levels", "0"}, false, "--levels 0"},
      {{"--levels", "1,,2"}, false, "--levels 1,,2"},
      {{"--time-step", "0"}, false, "--time-step 0"},
      {{"--angle-step", "x"}, false, "--angle-step x"},
      {{"--branches"}, false, "--branches needs a value"},
      {{"--jobs", "1.5"}, false, "--jobs 1.5"},
      {{"--games", "0"}, false, "--games 0"},
      {{"--chart"}, false, "--chart needs a value"},
      {{"--results"}, false, "--results needs a value"},
      {{"--frobnicate"}, false, "unknown option --frobnicate"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"vex_levelbot"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string error;
    auto o = parseBotOptions(static_cast<int>(argv.size()), argv.data(), error);
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(o.has_value(), c.ok) << error;
    if (!c.ok) {
      EXPECT_NE(error.find(c.errorMentions), std::string::npos) << error;
    } else {
      EXPECT_EQ(o->levels, (std::vector<int>{1, 2, 3, 7}));
      EXPECT_EQ(o->search.timeStepMs, 150);
      EXPECT_EQ(o->search.branches, 2);
      EXPECT_EQ(o->search.maxGames, 5000);
      EXPECT_TRUE(o->requireWin);
      EXPECT_EQ(o->search.budgetSeconds, kSafetyBudgetSeconds)
          << "with the games bounded, time is only a safety limit";
    }
  }
}

}  // namespace
}  // namespace vex::levelbot
