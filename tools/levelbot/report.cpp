/*
 * Turns the results of level searches into a markdown table, into JSON and back, and into scripts
 * that replay the wins. The table and the JSON only format what a result already holds, while the
 * scripts need the built resources, since a level's tip may have to be played to learn which taps
 * close it. The JSON writer and reader share their key names and must change together.
 */
#include "tools/levelbot/report.h"

#include <cstdio>

#include "tools/levelbot/play.h"

namespace vex::levelbot {

namespace {

// The verdict comes from thirdStar(), the numbers from the result. Without a win, a bound of 50000
// against a third star at 60000 gives "out of reach (bound 50000 < 60000)"; a bound of 0 rules
// nothing out and reads as open.
std::string thirdStarText(const LevelResult& r) {
  char text[96];
  switch (thirdStar(r)) {
    case ThirdStar::Reached:
      return "reached";
    case ThirdStar::OutOfReach:
      std::snprintf(text, sizeof text, "out of reach (bound %ld < %d)", r.scoreBound, r.star3);
      return text;
    case ThirdStar::Open:
      std::snprintf(text, sizeof text, "open (bound %ld, best %ld)", r.scoreBound, r.bestScore);
      return text;
  }
  return "";
}

}  // namespace

std::string markdownTable(const std::vector<LevelResult>& results) {
  std::string out =
      "| Level | Arrows | Killers | Won | Shots | Best score | Stars | Star scores | Third star | "
      "Games | First win after | Search ended |\n"
      "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  // snprintf cuts a longer row, which would lose its newline and run into the next one; allow for
  // that when adding columns.
  char row[400];
  for (const LevelResult& r : results) {
    std::snprintf(row, sizeof row,
                  "| %d | %d | %d | %s | %zu | %ld | %d | %d / %d / %d | %s | %ld | %ld | %s |\n",
                  r.level, r.arrows, r.killers, r.won ? "yes" : "no", r.shots.size(), r.bestScore,
                  r.stars, r.star1, r.star2, r.star3, thirdStarText(r).c_str(), r.replays,
                  r.gamesToFirstWin, searchEndName(r.ended));
    out += row;
  }
  return out;
}

nlohmann::json toJson(const LevelResult& r) {
  // Made an array up front, so a result without shots is written as [] and not null.
  nlohmann::json shots = nlohmann::json::array();
  for (const Shot& s : r.shots)
    shots.push_back({{"releaseMs", s.releaseMs}, {"rotation", s.rotation}});
  return {{"level", r.level},
          {"arrows", r.arrows},
          {"killers", r.killers},
          {"won", r.won},
          {"bestScore", r.bestScore},
          {"stars", r.stars},
          {"starScores", {r.star1, r.star2, r.star3}},
          {"killersKilled", r.killersKilled},
          {"shots", shots},
          {"replays", r.replays},
          {"seconds", r.seconds},
          {"ended", searchEndName(r.ended)},
          {"gamesToFirstWin", r.gamesToFirstWin},
          {"scoreBound", r.scoreBound},
          {"boundReason", r.boundReason},
          {"firstCatchMs", r.firstCatchMs},
          {"birds", r.birds},
          {"clearedAtMs", r.clearedAtMs}};
}

LevelResult fromJson(const nlohmann::json& j) {
  LevelResult r;
  r.level = j.at("level").get<int>();
  r.arrows = j.at("arrows").get<int>();
  r.killers = j.at("killers").get<int>();
  r.won = j.at("won").get<bool>();
  r.bestScore = j.at("bestScore").get<long>();
  r.stars = j.at("stars").get<int>();
  const auto& t = j.at("starScores");
  r.star1 = t.at(0).get<int>();
  r.star2 = t.at(1).get<int>();
  r.star3 = t.at(2).get<int>();
  r.killersKilled = j.at("killersKilled").get<int>();
  for (const auto& s : j.at("shots"))
    r.shots.push_back({s.at("releaseMs").get<double>(), s.at("rotation").get<double>()});
  r.replays = j.at("replays").get<long>();
  r.seconds = j.at("seconds").get<double>();
  // The end is stored as its display text, such as "TIME LIMIT", so rewording searchEndName()
  // makes earlier files unreadable.
  auto ended = searchEndNamed(j.at("ended").get<std::string>());
  // A JSON exception, so an unknown name reaches callers the same way as a missing field.
  if (!ended) throw nlohmann::json::other_error::create(501, "unknown search end", &j);
  r.ended = *ended;
  r.gamesToFirstWin = j.at("gamesToFirstWin").get<long>();
  r.scoreBound = j.at("scoreBound").get<long>();
  r.boundReason = j.at("boundReason").get<std::string>();
  r.firstCatchMs = j.at("firstCatchMs").get<double>();
  r.birds = j.at("birds").get<std::map<std::string, int>>();
  r.clearedAtMs = j.at("clearedAtMs").get<double>();
  return r;
}

std::string markdownScripts(const std::vector<LevelResult>& results,
                            const std::filesystem::path& resDir) {
  std::string out;
  for (const LevelResult& r : results) {
    // The shots of a level not won are just the furthest line found.
    if (!r.won) continue;
    // The closing fence follows directly, so this relies on the script ending in a newline.
    out += "\n### Level " + std::to_string(r.level) + "\n\n```\n" +
           replayScriptFor(resDir, r.level, r.shots) + "```\n";
  }
  return out;
}

}  // namespace vex::levelbot
