/*
 * Draws one picture that compares a list of level results, one column to a level, and saves it
 * through a headless engine. drawChart sets up the engine, wraps its display in a Page and lets
 * drawAll place the shapes before the screenshot is taken. drawAll works down the page through
 * four bands (birds, catch time, score, games searched), then the level numbers and the colour
 * key. The bands share Page's column grid, so a level stands at the same x in each of them.
 * Backgrounds and grid lines are added before the bars that lie over them.
 */
#include "tools/levelbot/chart.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>

#include "engine/backend/headless/headless_platform.h"
#include "engine/backend/sdl/mixer_audio.h"
#include "engine/backend/sdl/render.h"
#include "engine/backend/sdl/texture_store.h"
#include "engine/core/engine.h"
#include "engine/display/display.h"
#include "engine/display/shapes.h"
#include "game/hud/anchor.h"
#include "game/hud/my_font.h"
#include "tools/levelbot/offline_http.h"
#include "tools/levelbot/scratch_docs.h"

namespace vex::levelbot {
namespace {

struct Rgb {
  double r, g, b;
};

// The page and its ink.
constexpr Rgb kPage{0.09, 0.11, 0.17};
constexpr Rgb kBand{0.13, 0.16, 0.24};
constexpr Rgb kGrid{0.30, 0.34, 0.44};
// The birds, by kind, in the order they are stacked.
struct Kind {
  const char* birdType;
  const char* label;
  Rgb colour;
};
// The first entry is stacked lowest. birdType has to match the key in LevelResult::birds exactly;
// birds under any other key are lumped together in kOtherBird.
constexpr Kind kKinds[] = {
    {"killer", "killer", {0.90, 0.30, 0.28}},
    {"bomber", "bomber", {0.70, 0.45, 0.90}},
    {"milBird", "military", {0.45, 0.70, 0.35}},
    {"nonkiller_pregnant", "mother", {0.95, 0.80, 0.25}},
};
constexpr Rgb kOtherBird{0.6, 0.6, 0.6};
constexpr Rgb kCatch{0.35, 0.68, 0.92};
// Indexed by the number of stars, 0 to 3, so the order matters.
constexpr Rgb kStars[] = {
    {0.4, 0.4, 0.4}, {0.88, 0.38, 0.30}, {0.95, 0.70, 0.22}, {0.35, 0.80, 0.45}};
constexpr Rgb kMark{1, 1, 1};
constexpr Rgb kBound{0.35, 0.90, 0.95};
constexpr Rgb kGames{0.95, 0.58, 0.25};

// The plot, in the stage's points.
constexpr double kLeft = 64, kRight = 474;
struct BandBox {
  double top, height;
};
// The bands follow each other with 8 points between them: this one ends at 30 + 52 = 82 and the
// next begins at 90. Growing one means moving those below it, and kLevelsY and kLegendY as well.
constexpr BandBox kBirdsBand{30, 52};
constexpr BandBox kCatchBand{90, 36};
constexpr BandBox kScoreBand{134, 88};
constexpr BandBox kGamesBand{230, 52};
constexpr double kLevelsY = 286;
constexpr double kLegendY = 304;
/// The font's pictures are this tall, in points, at scale 1.
constexpr double kGlyphHeight = 38;

// Keeps a reference to the engine, which must outlive it. The column count is at least 1, so an
// empty result list does not divide by zero.
class Page {
 public:
  Page(Engine& engine, size_t columns)
      : engine_(engine), font_(engine), columns_(std::max<size_t>(columns, 1)) {}

  // With 20 levels a column is 410 / 20 = 20.5 points wide, and column 2 begins at 64 + 41 = 105.
  double columnLeft(size_t i) const { return kLeft + (kRight - kLeft) * double(i) / columns_; }
  double columnWidth() const { return (kRight - kLeft) / columns_; }

  void rect(double x, double y, double w, double h, Rgb c, double alpha = 1) {
    // Callers lean on this: a zero count, a zero score or a stem that would point downwards simply
    // draws nothing.
    if (w <= 0 || h <= 0) return;
    auto r = engine_.display().newRect(nullptr, x, y, w, h);
    r->setFillColor(c.r, c.g, c.b, alpha);
  }

  /// Text `size` points tall, its `anchor` point at (x, y).
  void text(const std::string& s, double x, double y, double size, game::Anchor anchor) {
    auto block = font_.printText(s);
    if (!block) return;
    block->setScale(size / kGlyphHeight);
    game::anchorGroup(*block, anchor);
    block->x = x;
    block->y = y;
  }

  /// A band's box, its name at the left and lines across at `ticks` (values
  /// of `top` at the band's top), labelled by `tickLabel`.
  void band(const BandBox& b, const std::string& name, const std::vector<double>& ticks, double top,
            const std::function<std::string(double)>& tickLabel,
            const std::function<double(double)>& scale = nullptr) {
    rect(kLeft - 2, b.top, kRight - kLeft + 4, b.height, kBand);
    text(name, 4, b.top + b.height / 2, 7, game::Anchor::LeftMiddle);
    for (double v : ticks) {
      // A tick above the band's top would land outside the box.
      if (v > top) continue;
      // `top` must be above 0, and above 1 with a log scale, or this divides by zero. On the games
      // band 1000 of 100000 gives 3 / 5 = 0.6, so its line lies 40% of the height below the top.
      const double f = scale ? scale(v) / scale(top) : v / top;
      const double y = b.top + b.height * (1 - f);
      rect(kLeft - 2, y - 0.15, kRight - kLeft + 4, 0.3, kGrid);
      text(tickLabel(v), kLeft - 4, y, 5, {1, 0.5});
    }
  }

 private:
  Engine& engine_;
  game::MyFont font_;
  size_t columns_;
};

std::string thousands(double v) { return std::to_string(std::lround(v / 1000)) + "k"; }

void drawAll(Page& page, const std::vector<LevelResult>& results) {
  const size_t n = results.size();
  const double w = page.columnWidth();
  const double bar = w * 0.72, inset = (w - bar) / 2;
  page.rect(0, 0, ScreenMetrics::kContentWidth, ScreenMetrics::kContentHeight, kPage);
  page.text("The levels as the bot found them", 4, 4, 11, game::Anchor::TopLeft);

  // Birds of each kind, stacked.
  int mostBirds = 5;
  for (const auto& r : results) {
    int total = 0;
    for (const auto& [kind, count] : r.birds) total += count;
    mostBirds = std::max(mostBirds, total);
  }
  // Rounds up to a multiple of 5: 23 birds give 27 / 5 * 5 = 25. Starting from 5 keeps the scale
  // above zero when there are no birds.
  mostBirds = (mostBirds + 4) / 5 * 5;
  page.band(kBirdsBand, "birds", {5, 10, 15, 20}, mostBirds,
            [](double v) { return std::to_string(std::lround(v)); });
  for (size_t i = 0; i < n; ++i) {
    double y = kBirdsBand.top + kBirdsBand.height;
    const double unit = kBirdsBand.height / mostBirds;
    // Draws one segment and moves `y` up to its top, where the next begins. The 0.3 taken off the
    // height leaves a thin gap under each segment; at 25 birds to the band, 3 birds take 6.24
    // points and are drawn 5.94 tall.
    auto stack = [&](int count, Rgb c) {
      page.rect(page.columnLeft(i) + inset, y - count * unit, bar, count * unit - 0.3, c);
      y -= count * unit;
    };
    int known = 0;
    for (const Kind& k : kKinds) {
      auto it = results[i].birds.find(k.birdType);
      if (it == results[i].birds.end()) continue;
      stack(it->second, k.colour);
      known += it->second;
    }
    int total = 0;
    for (const auto& [kind, count] : results[i].birds) total += count;
    // With 9 birds of which 7 are of listed kinds, 2 go on top in grey.
    if (total > known) stack(total - known, kOtherBird);
  }

  // When the fish is caught with no shot.
  constexpr double kLongestCatch = 12000;
  page.band(kCatchBand, "fish caught\nno shot (s)", {5000, 10000}, kLongestCatch,
            [](double v) { return std::to_string(std::lround(v / 1000)); });
  for (size_t i = 0; i < n; ++i) {
    // Later catches are cut to the band's full height; one at 6000 ms fills half of it, 18 points.
    const double t = std::min(results[i].firstCatchMs, kLongestCatch);
    const double h = kCatchBand.height * t / kLongestCatch;
    page.rect(page.columnLeft(i) + inset, kCatchBand.top + kCatchBand.height - h, bar, h, kCatch);
  }

  // The best score, coloured by its stars, against the three marks; the
  // bound on any score of the level where the third star was not reached.
  double top = 100000;
  for (const auto& r : results) top = std::max({top, double(r.star3), double(r.bestScore)});
  // One scale serves all levels: a highest value of 130000 makes the top 150000. Bounds are left
  // out of it, so a very high bound cannot squash the bars.
  top = std::ceil(top / 50000) * 50000;
  std::vector<double> scoreTicks;
  for (double v = 50000; v <= top; v += 50000) scoreTicks.push_back(v);
  page.band(kScoreBand, "score and\nstar marks", scoreTicks, top, thousands);
  for (size_t i = 0; i < n; ++i) {
    const LevelResult& r = results[i];
    const double x = page.columnLeft(i);
    // Screen y grows downwards, hence the 1 - …; values over `top` are held at the band's upper
    // edge, which a bound may need.
    auto yOf = [&](double v) {
      return kScoreBand.top + kScoreBand.height * (1 - std::min(v, top) / top);
    };
    const double base = kScoreBand.top + kScoreBand.height;
    page.rect(x + inset, yOf(double(r.bestScore)), bar, base - yOf(double(r.bestScore)),
              kStars[std::clamp(r.stars, 0, 3)]);
    // The third mark, the one the bound is about, drawn heavier.
    for (int mark : {r.star1, r.star2})
      page.rect(x + inset * 0.3, yOf(mark) - 0.3, w - inset * 0.6, 0.6, kMark);
    page.rect(x, yOf(r.star3) - 0.7, w, 1.4, kMark);
    // A bound at or under the third mark gives the stem no height, so rect drops it and just the
    // short bar remains.
    if (thirdStar(r) != ThirdStar::Reached && r.scoreBound > 0) {
      const double y = yOf(double(r.scoreBound));
      page.rect(x + w / 2 - 0.4, y, 0.8, yOf(r.star3) - y, kBound, 0.8);
      page.rect(x + inset, y - 0.6, bar, 1.2, kBound);
    }
  }

  // Games searched before the first win (a log scale), with the shots of
  // the best line written on each bar.
  const double most = 100000;
  // Counts below 1 are treated as 1, whose logarithm is 0, so a height is never negative. 1000
  // games reach 3 / 5 of the band, 31.2 points.
  auto logOf = [](double v) { return std::log10(std::max(v, 1.0)); };
  page.band(
      kGamesBand, "games to\nfirst win", {10, 100, 1000, 10000}, most,
      [](double v) { return v >= 1000 ? thousands(v) : std::to_string(std::lround(v)); }, logOf);
  for (size_t i = 0; i < n; ++i) {
    const LevelResult& r = results[i];
    const double x = page.columnLeft(i);
    const double base = kGamesBand.top + kGamesBand.height;
    // gamesToFirstWin is read only for a level that was won; the others get a dash.
    if (!r.won) {
      page.text("-", x + w / 2, base - 4, 6, game::Anchor::Centre);
      continue;
    }
    const double h = kGamesBand.height * logOf(double(r.gamesToFirstWin)) / logOf(most);
    page.rect(x + inset, base - h, bar, h, kGames);
    page.text(std::to_string(r.shots.size()), x + w / 2, base - h - 0.5, 5, {0.5, 1});
  }

  // The level numbers, and what the colours mean.
  for (size_t i = 0; i < n; ++i)
    page.text(std::to_string(results[i].level), page.columnLeft(i) + w / 2, kLevelsY, 5.5,
              {0.5, 0});
  page.text("level", kLeft - 4, kLevelsY, 5.5, {1, 0});
  double x = 6;
  // Each call moves `x` on for the next key. The label's width is estimated from its length, not
  // measured: "killer" takes 6 × 2.86 = 17.16 points, plus 9 of space. Nothing wraps, and the
  // eleven keys already end near x = 434, so longer labels can run off the page.
  auto key = [&](Rgb c, const std::string& label) {
    page.rect(x, kLegendY, 5, 5, c);
    x += 7;
    auto before = x;
    page.text(label, x, kLegendY + 2.5, 6, game::Anchor::LeftMiddle);
    x = before + 5.2 * double(label.size()) * 0.55 + 9;
  };
  for (const Kind& k : kKinds) key(k.colour, k.label);
  key(kStars[3], "3 stars");
  key(kStars[2], "2 stars");
  key(kStars[1], "1 star");
  key(kStars[0], "not won");
  key(kMark, "star marks");
  key(kBound, "bound");
  key(kGames, "games (shots on top)");
}

}  // namespace

bool drawChart(const std::vector<LevelResult>& results, const std::filesystem::path& resDir,
               const std::filesystem::path& file, std::string& error) {
  // The set-up is inside the try as well, so a std::exception from any step comes back as false
  // with its text in `error`.
  try {
    // Declared before the engine so that it is destroyed after it, as the engine is given this
    // folder for its documents.
    ScratchDocs docs;
    EngineConfig c;
    c.resourceDir = resDir;
    c.documentsDir = docs.path();
    c.device = DeviceProfile{"chart", "Linux", "PC", kChartWidth, kChartHeight};
    // Shared between the engine and saveScreenshot, so the pictures are drawn from the same store
    // the engine loaded them through.
    auto store = std::make_shared<TextureStore>(resDir);
    PlatformParts parts = makeHeadlessPlatform(resDir);
    parts.pictures = store;  // drawn, not only measured
    parts.http = std::make_unique<OfflineHttp>();
    // `parts` is moved from here, so its replacements have to be in place before this.
    Engine engine(c, std::move(parts));
    Page page(engine, results.size());
    drawAll(page, results);
    if (!saveScreenshot(engine.display(), *store, kChartWidth, kChartHeight, file)) {
      error = "cannot draw or write " + file.string();
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

}  // namespace vex::levelbot
