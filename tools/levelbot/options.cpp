/*
 * Turns the command line into a BotOptions, or into an error message when an argument is unknown,
 * lacks its value or has a bad one. A table maps each option that takes a value to a setter and a
 * phrase saying what it expects; one loop looks arguments up there and stops at the first failure.
 * Number and level-list setters go through a strict parser that accepts a text only as a whole.
 * The usage text is a separate string that the caller prints.
 */
#include "tools/levelbot/options.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <map>

namespace vex::levelbot {
namespace {

/// The whole of `text` as a T, or nothing.
template <typename T>
std::optional<T> parsed(const std::string& text) {
  T v{};
  const char* end = text.data() + text.size();
  // from_chars skips no leading spaces and stops at the first character that doesn't fit, so the p
  // != end test is what rejects "3x" or "1.5" read as an int. Empty text and out-of-range values
  // come back as an error code.
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end) return std::nullopt;
  return v;
}

std::optional<double> number(const std::string& text) { return parsed<double>(text); }
std::optional<int> whole(const std::string& text) { return parsed<int>(text); }

}  // namespace

std::optional<std::vector<int>> parseLevelList(const std::string& text) {
  std::vector<int> out;
  size_t pos = 0;
  // The <= lets a trailing comma produce one more, empty part, so "1," is refused just as "" is.
  while (pos <= text.size()) {
    size_t comma = text.find(',', pos);
    std::string part =
        text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    // Splits at the first dash: "4-6" gives 4 and 6, and a lone "7" is the range 7 to 7. "-3"
    // fails on its empty start, "1-2-3" on the leftover "2-3".
    size_t dash = part.find('-');
    auto from = whole(part.substr(0, dash));
    auto to = dash == std::string::npos ? from : whole(part.substr(dash + 1));
    if (!from || !to || *from < 1 || *to < *from) return std::nullopt;
    // Levels keep the order of first mention without repeats: "7,1-3,2" gives 7, 1, 2, 3.
    for (int l = *from; l <= *to; ++l)
      if (std::find(out.begin(), out.end(), l) == out.end()) out.push_back(l);
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return out;
}

std::optional<BotOptions> parseBotOptions(int argc, const char* const* argv, std::string& error) {
  BotOptions o;
  bool budgetGiven = false;
  using Setter = std::function<bool(const std::string&)>;
  // The setters made here hold references into o, so o must outlive the table.
  auto positive = [](double& into) {
    return Setter([&into](const std::string& v) {
      auto n = number(v);
      // Written as !(n > 0) rather than n <= 0 so that NaN, which from_chars accepts, is refused
      // too.
      if (!n || !(*n > 0)) return false;
      into = *n;
      return true;
    });
  };
  auto count = [](int& into, int least) {
    return Setter([&into, least](const std::string& v) {
      auto n = whole(v);
      if (!n || *n < least) return false;
      into = *n;
      return true;
    });
  };
  auto text = [](std::string& into) {
    return Setter([&into](const std::string& v) {
      into = v;
      return !v.empty();
    });
  };
  // The phrase beside each setter completes both error messages below, after "needs a value:" and
  // after "expected".
  const std::map<std::string, std::pair<Setter, const char*>> valued = {
      {"--levels",
       {[&o](const std::string& v) {
          auto l = parseLevelList(v);
          if (l) o.levels = *l;
          return l.has_value();
        },
        "a list like 1-3,7"}},
      {"--time-step", {positive(o.search.timeStepMs), "a number of ms above 0"}},
      {"--angle-step", {positive(o.search.angleStep), "a number of degrees above 0"}},
      {"--budget",
       {[&o, &budgetGiven](const std::string& v) {
          auto n = number(v);
          if (!n || !(*n > 0)) return false;
          o.search.budgetSeconds = *n;
          // Remembered apart from the value, so that a budget given explicitly survives the
          // --games adjustment after the loop.
          budgetGiven = true;
          return true;
        },
        "a number of seconds above 0"}},
      {"--games",
       {[&o](const std::string& v) {
          auto n = parsed<long>(v);
          if (!n || *n < 1) return false;
          o.search.maxGames = *n;
          return true;
        },
        "a whole number of 1 or more"}},
      {"--branches", {count(o.search.branches, 1), "a whole number of 1 or more"}},
      {"--jobs", {count(o.jobs, 1), "a whole number of 1 or more"}},
      {"--json", {text(o.jsonFile), "a file name, or - for stdout"}},
      {"--scripts", {text(o.scriptsDir), "a directory"}},
      {"--chart", {text(o.chartFile), "a PNG file name"}},
      {"--results", {text(o.resultsFile), "a JSON file written by --json"}},
      {"--res", {text(o.resDir), "a directory"}},
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--require-win") {
      o.requireWin = true;
    } else if (auto it = valued.find(a); it != valued.end()) {
      if (i + 1 >= argc) {
        error = a + " needs a value: " + it->second.second;
        return std::nullopt;
      }
      // The next argument is taken as the value even when it starts with a dash, which is how
      // "--json -" reaches its setter.
      std::string v = argv[++i];
      if (!it->second.first(v)) {
        error = a + " " + v + ": expected " + it->second.second;
        return std::nullopt;
      }
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  // With the games bounded, time is only the safety limit.
  if (o.search.maxGames > 0 && !budgetGiven) o.search.budgetSeconds = kSafetyBudgetSeconds;
  return o;
}

// Kept by hand apart from the option table, so a new option or a changed default has to be entered
// here as well.
const char* botUsage() {
  return "usage: vex_levelbot [options]\n"
         "Plays levels in-process and searches, shot by shot, for release times and bow\n"
         "rotations that win them; prints a markdown table and the winning --input scripts.\n"
         "  --levels LIST      levels to play, e.g. 1-3,7 (default: all)\n"
         "  --time-step MS     spacing of the release times tried (default 100)\n"
         "  --angle-step DEG   spacing of the bow rotations tried (default 3)\n"
         "  --branches N       next shots kept for each line, tried best first (default 3)\n"
         "  --games N          games played per level at most (default: no bound); unlike\n"
         "                     time, the same on any machine\n"
         "  --budget SECONDS   wall-clock time per level (default 60, or 1800 with --games,\n"
         "                     a safety limit only); the table says where it ended a search\n"
         "  --jobs N           levels searched at once (default: half the cores)\n"
         "  --json FILE        also write the results as JSON (- for stdout)\n"
         "  --scripts DIR      write each win as DIR/level_N.txt instead of printing it\n"
         "  --chart FILE       draw the levels and what was found as a PNG chart\n"
         "  --results FILE     take the results of an earlier --json instead of searching\n"
         "  --res DIR          the built resources (default: the build's res/)\n"
         "  --require-win      exit 1 unless every level played was won\n";
}

}  // namespace vex::levelbot
