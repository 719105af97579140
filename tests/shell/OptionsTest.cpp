// The command line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zandolin/shell/Options.h"

namespace zandolin::shell {
namespace {

TEST(OptionsTest, ReadsEveryOption) {
  std::string error;
  const auto o =
      ParseOptions({"--data", "d", "--headless", "--replay=r.txt", "--record", "rec.txt", "--frames", "120",
                    "--dump", "out.jsonl", "--screenshot", "5:a.png", "--screenshot", "60:dir/b:c.png"},
                   error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->DataDir, "d");
  EXPECT_TRUE(o->Headless);
  EXPECT_EQ(o->ReplayFile, "r.txt");
  EXPECT_EQ(o->RecordFile, "rec.txt");
  EXPECT_EQ(o->Frames, 120);
  EXPECT_EQ(o->DumpFile, "out.jsonl");
  ASSERT_EQ(o->Screenshots.size(), 2U);
  EXPECT_EQ(o->Screenshots[0].Frame, 5);
  EXPECT_EQ(o->Screenshots[1].Path, "dir/b:c.png");
}

TEST(OptionsTest, NoOptionsIsThePlainGame) {
  std::string error;
  const auto o = ParseOptions({}, error);
  ASSERT_TRUE(o);
  EXPECT_FALSE(o->Headless);
  EXPECT_FALSE(o->Frames);
  EXPECT_TRUE(o->DataDir.empty());
}

class BadOptionsTest : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadOptionsTest, AreRefusedWithAReason) {
  std::string error;
  EXPECT_FALSE(ParseOptions(GetParam(), error));
  EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadOptionsTest,
    ::testing::Values(std::vector<std::string>{"--frobnicate"}, std::vector<std::string>{"game.txt"},
                      std::vector<std::string>{"--frames"}, std::vector<std::string>{"--frames", "-1"},
                      std::vector<std::string>{"--frames", "ten"}, std::vector<std::string>{"--data"},
                      std::vector<std::string>{"--data="}, std::vector<std::string>{"--headless=yes"},
                      std::vector<std::string>{"--screenshot", "a.png"},
                      std::vector<std::string>{"--screenshot", "0:a.png"},
                      std::vector<std::string>{"--screenshot", "5:"}));

}  // namespace
}  // namespace zandolin::shell
