/*
 * Supplies tests with JSON records, file helpers and a fixture that isolates each test on disk.
 * The bird and fish builders produce slot entries, which level wraps into a complete record with
 * its five sections in the order the loader expects. Tests then write such records into the
 * directory that TempDirTest creates before the test body and removes after it. During that time
 * the fixture also holds the log sink, collecting warnings and errors for later checks.
 */
#pragma once
// Shared by the level and progress tests: a fresh temporary directory per test,
// a log capture, and small file helpers. Everything runs on real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace vex::game::testing {

// The path starts at the source directory given by the build, so it does not depend on where the
// test is run.
inline std::filesystem::path realLevelData() {
  return std::filesystem::path(VEX_TEST_SOURCE_DIR) / "assets" / "levels" / "levels.json";
}

// Binary mode keeps the bytes exact, and old content is dropped. The parent directory must exist.
// The stream closes on return, so a reader opened next sees everything.
inline void writeText(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A file that cannot be opened gives "", the same as an empty one.
inline std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Small level records for fixtures, in the data file's form.
inline nlohmann::json killer(double x, double y, double t) {
  return {{"birdType", "killer"}, {"name", "bird"},  {"startX", x},
          {"startY", y},          {"travelTime", t}, {"numberOfTravels", 1}};
}

// Direction follows from x2 < x1. A bomber from 540 to 130 gets scales -1, -1 and rotation 0; a
// pregnant bird from 550 to 380 gets 1, 1 and 180.
inline nlohmann::json lineBird(const char* type, double x1, double y1, double x2, double t) {
  const bool left = x2 < x1;
  const bool pregnant = std::string(type) == "nonkiller_pregnant";
  return {{"birdType", type},
          {"name", "bird"},
          {"startX", x1},
          {"startY", y1},
          {"endX", x2},
          {"endY", y1 + 1},
          {"travelTime", t},
          {"numberOfTravels", 1},
          {"xScale", pregnant && left ? 1 : -1},
          {"yScale", left && !pregnant ? -1 : 1},
          {"imageOrgRotation", pregnant && left ? 180 : 0}};
}

// Zero travels is valid for a fish, while a bird needs at least 1.
inline nlohmann::json fish() {
  return {{"name", "fish"}, {"startX", 270},         {"startY", 295},        {"endX", 380},
          {"endY", 295},    {"travelTime", 3500},    {"numberOfTravels", 0}, {"xScale", 0.17},
          {"yScale", 0.17}, {"imageOrgRotation", 90}};
}

// birdCount is independent of the length of slots, so tests can make the two disagree.
inline nlohmann::json level(int number, int birdCount, nlohmann::json slots) {
  return {{"level", number},
          {"sections",
           {{{"birdCount", birdCount}, {"slots", std::move(slots)}},
            {{"arrowCount", 5}},
            {{"fishCount", 1}, {"slots", {fish()}}},
            {{"star1Score", 30000}, {"star2Score", 50000}, {"star3Score", 70000}},
            {{"acheivement", 70000}}}}};
}

/// A fresh, empty directory for one test, removed afterwards; the log is
/// captured meanwhile.
class TempDirTest : public ::testing::Test {
 protected:
  // The random number in the name keeps test processes running at once apart.
  void SetUp() override {
    std::random_device rd;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("vex-levels-" + std::string(info->test_suite_name()) + "-" + std::to_string(rd()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // The sink captures this fixture, so TearDown has to put the previous one back before the
    // object dies.
    previousSink_ = setLogSink([this](LogLevel level, std::string_view line) {
      if (level >= LogLevel::Warning) warnings_.emplace_back(line);
    });
    setLogQuiet(true);
  }

  void TearDown() override {
    setLogSink(std::move(previousSink_));
    setLogQuiet(false);
    std::error_code ec;
    // The error code form does not throw, so a failed removal cannot break the teardown.
    std::filesystem::remove_all(dir_, ec);
  }

  const std::filesystem::path& dir() const { return dir_; }

  /// True when some warning or error logged during the test contains all the words.
  bool logged(std::initializer_list<std::string_view> words) const {
    // The words may come in any order but must share one line.
    for (const auto& line : warnings_) {
      bool all = true;
      for (auto w : words) all = all && line.find(w) != std::string::npos;
      if (all) return true;
    }
    return false;
  }
  const std::vector<std::string>& warnings() const { return warnings_; }

  /// Names of the entries of the directory, sorted.
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      names.push_back(e.path().filename().string());
    }
    // Directory iteration has no fixed order, so sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path dir_;
  LogSink previousSink_;
  std::vector<std::string> warnings_;
};

}  // namespace vex::game::testing
