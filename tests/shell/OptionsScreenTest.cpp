// The options screen's model, without a window: each line changes its own
// setting and nothing else, values wrap or stop where they should, and a
// key that may not be bound is refused with its reason.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "zandolin/formats/KeyTable.h"
#include "zandolin/shell/OptionsScreen.h"
#include "zandolin/shell/Settings.h"

namespace zandolin::shell {
namespace {

// Moves the screen's choice down to line.
void GoTo(OptionsScreen& screen, OptionLine line) {
  // At most LineCount presses, so a line that is not on the screen ends the loop instead of
  // hanging the test.
  for (int i = 0; i < screen.LineCount() && screen.ChosenLine() != line; ++i) {
    (void)screen.Handle(OptionsInput::Down);
  }
  // A failure here is reported but leaves only this helper; the calling test carries on.
  ASSERT_EQ(screen.ChosenLine(), line);
}

struct ChangeCase {
  const char* Name;
  OptionLine Line;
  std::vector<OptionsInput> Inputs;
  // Turns default settings into the expected ones. An empty body says that the inputs must lead
  // back to where they began.
  std::function<void(Settings&)> Expect;  // applied to the defaults
};

class OptionsChangeTest : public ::testing::TestWithParam<ChangeCase> {};

// Compares the whole Settings value with defaults changed by Expect, so an input that also touches
// another setting fails, not just one that misses its own.
TEST_P(OptionsChangeTest, ChangesItsOwnSettingOnly) {
  const ChangeCase& c = GetParam();
  OptionsScreen screen{Settings{}};
  GoTo(screen, c.Line);
  for (const OptionsInput input : c.Inputs) {
    (void)screen.Handle(input);
  }
  Settings expected;
  c.Expect(expected);
  EXPECT_TRUE(screen.Current() == expected) << c.Name;
  // Names and values are two lists matched by position, so they must stay the same length whatever
  // was changed.
  EXPECT_EQ(screen.Names().size(), screen.ValueTexts().size());
}

using In = OptionsInput;
// The scale goes from auto to 1 and then 2. Fit comes round after five steps to the right and
// language after three to the left, so a new value in either needs its row here changed. Volume
// does not wrap: two steps to the right end at kMaxVolume. The on and off lines are tried with
// Left, Right and Choose between them, since any of the three may flip one.
INSTANTIATE_TEST_SUITE_P(
    Lines, OptionsChangeTest,
    ::testing::Values(
        ChangeCase{"scale up from auto",
                   OptionLine::WindowSize,
                   {In::Right, In::Right},
                   [](Settings& s) { s.Scale = 2; }},
        ChangeCase{"fullscreen with Enter",
                   OptionLine::Fullscreen,
                   {In::Choose},
                   [](Settings& s) { s.Fullscreen = true; }},
        ChangeCase{"fit walks every value and back to auto",
                   OptionLine::Fit,
                   {In::Right, In::Right, In::Right, In::Right, In::Right},
                   [](Settings&) {}},
        ChangeCase{"fit back from auto is sharp-bilinear",
                   OptionLine::Fit,
                   {In::Left},
                   [](Settings& s) { s.Fit = FitMode::SharpBilinear; }},
        ChangeCase{"volume stops at its top",
                   OptionLine::EffectsVolume,
                   {In::Right, In::Right},
                   [](Settings& s) { s.Volume = kMaxVolume; }},
        ChangeCase{"music down a step",
                   OptionLine::MusicVolume,
                   {In::Left},
                   [](Settings& s) { s.MusicVolume = kMaxVolume - kVolumeStep; }},
        ChangeCase{"mute", OptionLine::Mute, {In::Right}, [](Settings& s) { s.Mute = true; }},
        ChangeCase{"pause when unfocused",
                   OptionLine::PauseUnfocused,
                   {In::Left},
                   [](Settings& s) { s.PauseUnfocused = false; }},
        ChangeCase{"ghost", OptionLine::Ghost, {In::Choose}, [](Settings& s) { s.Ghost = false; }},
        ChangeCase{"hints", OptionLine::Hints, {In::Choose}, [](Settings& s) { s.Hints = false; }},
        ChangeCase{"language auto, English, Japanese",
                   OptionLine::Language,
                   {In::Right, In::Right},
                   [](Settings& s) { s.SpokenLanguage = formats::Language::Japanese; }},
        ChangeCase{"language wraps back to auto",
                   OptionLine::Language,
                   {In::Left, In::Left, In::Left},
                   [](Settings&) {}},
        ChangeCase{"classic", OptionLine::Classic, {In::Choose}, [](Settings& s) { s.Classic = true; }}),
    [](const ::testing::TestParamInfo<ChangeCase>& param) { return "Case" + std::to_string(param.index); });

// Choose has two meanings here: on the Keys line it opens the list, and inside the list it starts
// waiting for a key. The refusal ends the waiting but stays on the same line, so one more Choose
// is enough to try again for Left.
TEST(OptionsScreenTest, AFixedKeyIsRefusedWithItsReasonAndAFreeOneIsBound) {
  OptionsScreen screen{Settings{}};
  GoTo(screen, OptionLine::Keys);
  (void)screen.Handle(OptionsInput::Choose);  // into the keys list, on Left
  ASSERT_TRUE(screen.InKeys());

  (void)screen.Handle(OptionsInput::Choose);
  ASSERT_TRUE(screen.WaitingForKey());
  // The Right arrow (its place 79) is a key of the game's own.
  const OptionsStep refused = screen.PressKey(79, formats::KeyCode(formats::GameKey::Right), false);
  EXPECT_FALSE(refused.Changed);
  EXPECT_NE(screen.Notice().find("fixed"), std::string::npos) << screen.Notice();
  // A refusal must leave the bindings as they were, not just report that nothing changed.
  EXPECT_TRUE(screen.Current() == Settings{});

  (void)screen.Handle(OptionsInput::Choose);
  const OptionsStep bound = screen.PressKey(4, 0, false);  // A, by its place
  EXPECT_TRUE(bound.Changed);
  // What is stored is the key's place, the 4, and not the code 0 passed beside it. Bindings is
  // indexed by GameKey, and the new list holds just this key.
  EXPECT_EQ(screen.Current().Bindings[static_cast<size_t>(formats::GameKey::Left)], std::vector<int32_t>{4});
  EXPECT_NE(screen.Notice().find("Left"), std::string::npos) << screen.Notice();
}

struct PadPress {
  const char* What;
  formats::PadControl Button;
  const char* Says;  // in the notice
  // Decides both whether the step reports a change and whether Jump's pad list is expected to
  // differ from the defaults.
  bool Bound;
};

class OptionsPadTest : public ::testing::TestWithParam<PadPress> {};

// On the keys list's Jump line, a pad button is bound as a key is, or
// refused with the same reasons.
TEST_P(OptionsPadTest, BindsAFreeButtonAndRefusesOthersWithTheirReason) {
  OptionsScreen screen{Settings{}};
  GoTo(screen, OptionLine::Keys);
  (void)screen.Handle(OptionsInput::Choose);
  (void)screen.Handle(OptionsInput::Down);
  (void)screen.Handle(OptionsInput::Down);
  (void)screen.Handle(OptionsInput::Choose);
  // Two Downs from Left reach Jump, because the list follows the order of GameKey. A key put in
  // before Jump there would need another Down.
  ASSERT_TRUE(screen.WaitingForKey());
  const OptionsStep step = screen.PressPad(GetParam().Button);
  // One press ends the waiting, whether the button was taken or refused.
  EXPECT_FALSE(screen.WaitingForKey());
  EXPECT_EQ(step.Changed, GetParam().Bound);
  EXPECT_NE(screen.Notice().find(GetParam().Says), std::string::npos) << screen.Notice();
  // Starts from the defaults and, for a bound button alone, gives Jump a list of exactly that
  // button. A refused one must therefore leave every compared setting at its default.
  Settings expected;
  if (GetParam().Bound) {
    expected.PadBindings[static_cast<size_t>(formats::GameKey::Jump)] = {GetParam().Button};
  }
  EXPECT_TRUE(screen.Current() == expected);
  // Dash has the west button by default and must still show it in each case, also when Jump has
  // just asked for that button: a button in use is refused, not moved.
  EXPECT_NE(screen.ValueTexts()[static_cast<size_t>(formats::GameKey::Dash)].find("west button"),
            std::string::npos);
}

// Two reasons for a refusal are covered: the button is fixed, or it already presses another key.
// Other is treated as fixed, and its row asks for no button name. The notices speak of the keys Up
// and Space, not of Jump and Dash.
INSTANTIATE_TEST_SUITE_P(
    Buttons, OptionsPadTest,
    ::testing::Values(
        PadPress{"free", formats::PadControl::RightShoulder, "right shoulder now also presses Up", true},
        PadPress{"a trigger", formats::PadControl::LeftTrigger, "left trigger now also presses Up", true},
        PadPress{"the menus' A", formats::PadControl::South, "south button is fixed", false},
        PadPress{"the D-pad", formats::PadControl::DPadLeft, "D-pad left is fixed", false},
        PadPress{"Start", formats::PadControl::Start, "Start is fixed", false},
        PadPress{"bound to Space", formats::PadControl::West, "west button already presses Space", false},
        PadPress{"no button", formats::PadControl::Other, "is fixed", false}),
    [](const ::testing::TestParamInfo<PadPress>& param) { return "Case" + std::to_string(param.index); });

TEST(OptionsScreenTest, ClearingAKeyClearsItsPadButtonsToo) {
  OptionsScreen screen{Settings{}};
  GoTo(screen, OptionLine::Keys);
  (void)screen.Handle(OptionsInput::Choose);
  // Uses Dash's number as the count of Downs, which works because the list opens on the first key
  // and follows the order of GameKey.
  for (int i = 0; i < static_cast<int>(formats::GameKey::Dash); ++i) (void)screen.Handle(OptionsInput::Down);
  // Clear acts on the chosen line at once; no Choose and no waiting come before it.
  EXPECT_TRUE(screen.Handle(OptionsInput::Clear).Changed);
  EXPECT_TRUE(screen.Current().PadBindings[static_cast<size_t>(formats::GameKey::Dash)].empty());
  // A lone dash means that neither a key nor a pad button is left on the line.
  EXPECT_EQ(screen.ValueTexts()[static_cast<size_t>(formats::GameKey::Dash)], "-");
}

}  // namespace
}  // namespace zandolin::shell
