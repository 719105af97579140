// The command line of the stage checker and the whole-stage pictures.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "zandolin/shell/Options.h"

namespace zandolin::shell {
namespace {

// CheckDir has three outcomes: no value when no check is asked for, an empty string for --check
// without a folder, and otherwise the folder.
TEST(StageMakerOptions, CheckTakesAnOptionalFolder) {
  struct Case {
    std::vector<std::string> Args;
    std::optional<std::string> CheckDir;
  };
  // The fourth case, "--check --data d", shows that a following option is not taken for the
  // folder, while a plain word such as "data" is.
  const std::vector<Case> cases = {
      {{"--check"}, std::string()},
      {{"--check", "data"}, std::string("data")},
      {{"--check=my data"}, std::string("my data")},
      {{"--check", "--data", "d"}, std::string()},
      {{"--data", "d"}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto o = ParseOptions(c.Args, error);
    ASSERT_TRUE(o) << error;
    // Compares the optionals themselves, so an empty string and no value count as different.
    EXPECT_EQ(o->CheckDir, c.CheckDir) << c.Args.front();
  }
}

// The option repeats and keeps its order, in both the separate and the "=" form. Only the first
// colon divides stage from path: "12:dir/b:c.png" gives stage 12 and path "dir/b:c.png".
TEST(StageMakerOptions, OverviewsAndTheirWidth) {
  std::string error;
  const auto o = ParseOptions({"--overview", "3:a.png", "--overview=12:dir/b:c.png", "--replay", "k.replay",
                               "--overview-width", "800"},
                              error);
  ASSERT_TRUE(o) << error;
  // Stops here on a wrong count, because the lines below index both elements.
  ASSERT_EQ(o->Overviews.size(), 2U);
  EXPECT_EQ(o->Overviews[0].Stage, 3);
  EXPECT_EQ(o->Overviews[0].Path, "a.png");
  EXPECT_EQ(o->Overviews[1].Stage, 12);
  EXPECT_EQ(o->Overviews[1].Path, "dir/b:c.png");
  EXPECT_EQ(o->OverviewWidth, 800);
  EXPECT_EQ(o->ReplayFile, "k.replay");
  EXPECT_EQ(ParseOptions({}, error)->OverviewWidth, 4096);
}

// The messages are compared whole, so rewording one in the parser means changing it here as well.
TEST(StageMakerOptions, BadValuesAreRefusedWithTheirReason) {
  struct Case {
    std::vector<std::string> Args;
    const char* Error;
  };
  // The stage cases cover a number below 1, no colon and an empty path. In the last case each
  // option is valid alone and only the pair is refused.
  const std::vector<Case> cases = {
      {{"--overview", "0:a.png"}, "--overview needs STAGE:PATH.png with a stage from 1, not \"0:a.png\""},
      {{"--overview", "a.png"}, "--overview needs STAGE:PATH.png with a stage from 1, not \"a.png\""},
      {{"--overview", "2:"}, "--overview needs STAGE:PATH.png with a stage from 1, not \"2:\""},
      {{"--overview"}, "--overview needs a value"},
      {{"--overview-width", "0"}, "--overview-width needs a width in pixels from 1, not \"0\""},
      {{"--overview-width", "wide"}, "--overview-width needs a width in pixels from 1, not \"wide\""},
      {{"--check", "--overview", "1:a.png"}, "--check and --overview are separate runs; use one of them"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseOptions(c.Args, error));
    EXPECT_EQ(error, c.Error);
  }
}

}  // namespace
}  // namespace zandolin::shell
