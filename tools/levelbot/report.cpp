/*
 * Turns level results into a markdown table, JSON and fenced script blocks, and reads the JSON
 * back. toJson and fromJson must agree on the key names and on the order inside starScores, so a
 * field added to one has to be added to the other.
 */
#include "tools/levelbot/report.h"

#include <cstdio>

#include "tools/levelbot/play.h"

namespace vex::levelbot {

std::string markdownTable(const std::vector<LevelResult>& results) {
  std::string out =
      "| Level | Arrows | Killers | Won | Shots | Best score | Stars | Star scores | Replays | "
      "Seconds |\n"
      "|---|---|---|---|---|---|---|---|---|---|\n";
  char row[256];
  for (const LevelResult& r : results) {
    // A won level whose star search used up the budget still shows "yes"; the budget is mentioned
    // only when no win was found.
    const char* won = r.won ? "yes" : (r.outOfTime ? "no (out of budget)" : "no");
    // snprintf cuts a row longer than the buffer, which would also drop its newline and run two
    // rows together, so enlarge row when adding columns.
    std::snprintf(row, sizeof row,
                  "| %d | %d | %d | %s | %zu | %ld | %d | %d / %d / %d | %ld | %.1f |\n", r.level,
                  r.arrows, r.killers, won, r.shots.size(), r.bestScore, r.stars, r.star1, r.star2,
                  r.star3, r.replays, r.seconds);
    out += row;
  }
  return out;
}

nlohmann::json toJson(const LevelResult& r) {
  // Starting from an explicit array makes a level without shots come out as [] instead of null.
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
          {"outOfTime", r.outOfTime},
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
  r.outOfTime = j.at("outOfTime").get<bool>();
  r.clearedAtMs = j.at("clearedAtMs").get<double>();
  return r;
}

std::string markdownScripts(const std::vector<LevelResult>& results,
                            const std::filesystem::path& resDir) {
  std::string out;
  for (const LevelResult& r : results) {
    // For a level not won, shots holds just the furthest line reached, which is no solution to
    // replay.
    if (!r.won) continue;
    // The closing fence follows the script directly, so the script has to end in a newline.
    out += "\n### Level " + std::to_string(r.level) + "\n\n```\n" +
           replayScriptFor(resDir, r.level, r.shots) + "```\n";
  }
  return out;
}

}  // namespace vex::levelbot
