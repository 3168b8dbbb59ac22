// A headless run knows its pictures by size alone; the game must see exactly
// what it sees with the store that decodes them for drawing.
#include "engine/backend/headless/headless_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backend/sdl/texture_store.h"
#include "tests/support/harness.h"

namespace vex {
namespace {

namespace fs = std::filesystem;

TEST(HeadlessPicturesTest, GiveTheSameTexturesAsTheDrawingStore) {
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(test::resourceDir())) {
    const std::string ext = e.path().extension().string();
    if (ext == ".png" || ext == ".jpg")
      files.push_back(fs::relative(e.path(), test::resourceDir()));
  }
  // Stops here if the directory scan found too little, since the comparison below would then prove
  // next to nothing; it also guarantees that front() has an element.
  ASSERT_GT(files.size(), 20u);
  files.push_back("no-such-picture.png");
  files.push_back("levels/levels.json");  // a file, but no picture
  files.push_back(files.front());         // asked again

  HeadlessPictures headless(test::resourceDir());
  TextureStore store(test::resourceDir());
  // Both stores get the same requests in the same order, failures and the repeat included, as the
  // ids are compared too.
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    EXPECT_EQ(headless.exists(f), store.exists(f));
    const auto a = headless.load(f);
    const auto b = store.load(f);
    // Ends the test on a mismatch, so past the next line both pointers are known to be non-null.
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a) continue;
    EXPECT_EQ(a->file, b->file);
    EXPECT_EQ(a->id, b->id);
    EXPECT_EQ(a->pixelWidth, b->pixelWidth);
    EXPECT_EQ(a->pixelHeight, b->pixelHeight);
  }
  // Compares the returned pointers, not the fields, so an equal but separate second texture would
  // fail.
  EXPECT_EQ(headless.load(files.front()), headless.load(files.front())) << "one texture per file";
}

TEST(HeadlessPicturesTest, AMissingPictureIsLoggedOnce) {
  // Set up before the first load so that its warning is captured.
  test::LogCapture log;
  HeadlessPictures pictures(test::resourceDir());
  EXPECT_EQ(pictures.load("no-such-picture.png"), nullptr);
  // The second request must fail just as the first did, yet leave the warning count at 1.
  EXPECT_EQ(pictures.load("no-such-picture.png"), nullptr);
  EXPECT_EQ(log.count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.contains("cannot load picture no-such-picture.png"));
}

}  // namespace
}  // namespace vex
