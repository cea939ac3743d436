/*
 * Checks how the UiTest fixture answers message boxes and colour dialogs from queued expectations.
 * A dialog without a matching expectation must fail the test, and so must an expectation that is
 * never used. Those wanted failures are captured with gtest's own test support and compared as
 * text, so they do not fail the run.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/ui_test.h"

namespace {

using platform::testing::UiTest;

// Runs `body` with the test's failures captured and returns their messages.
template <typename Body>
std::vector<std::string> Failures(Body body) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    // Failures are intercepted only until this scope ends; the results are read after the normal
    // reporter is back.
    body();
  }
  std::vector<std::string> out;
  for (int i = 0; i < results.size(); ++i) out.push_back(results.GetTestPartResult(i).message());
  return out;
}

using UiTestDialogs = UiTest;

TEST_F(UiTestDialogs, ExpectedMessageBoxesGetTheirAnswersInOrder) {
  ExpectMessageBox(L"delete", IDNO);
  ExpectMessageBox(L"saved");
  EXPECT_EQ(MessageBoxW(nullptr, L"Really delete the group?", L"Quorvel", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, L"Layout saved", L"Quorvel", MB_OK), IDOK);
  EXPECT_EQ(MessageBoxesSeen(), (std::vector<std::wstring>{L"Quorvel: Really delete the group?",
                                                           L"Quorvel: Layout saved"}));
}

TEST_F(UiTestDialogs, UnexpectedMessageBoxFailsTheTestAndNamesIt) {
  EXPECT_NONFATAL_FAILURE(MessageBoxW(nullptr, L"Disk full", L"Quorvel", MB_OK), "Disk full");
  // An expectation with other text does not swallow it, and stays pending.
  std::vector<std::string> failures = Failures([this] {
    ExpectMessageBox(L"saved");
    // The unmatched box gets the default button, which is Retry for this box type, so this
    // comparison adds no failure of its own.
    EXPECT_EQ(MessageBoxW(nullptr, L"Connection lost", L"Quorvel", MB_RETRYCANCEL), IDRETRY);
    // Also clears the pending expectation, so the check in TearDown does not report it again
    // outside the capture.
    VerifyDialogs();
  });
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_NE(failures[0].find("Connection lost"), std::string::npos) << failures[0];
  EXPECT_NE(failures[1].find("saved"), std::string::npos) << failures[1];
  EXPECT_NE(failures[1].find("not shown"), std::string::npos) << failures[1];
}

TEST_F(UiTestDialogs, ColourDialogsFollowTheirExpectations) {
  static CHOOSECOLORW unexpected{};
  EXPECT_NONFATAL_FAILURE(ChooseColorW(&unexpected), "unexpected colour dialog");
  CHOOSECOLORW cc{};
  ExpectChooseColor(RGB(10, 20, 30));
  // An empty answer plays the user cancelling: the call returns false and the colour chosen before
  // stays.
  ExpectChooseColor(std::nullopt);
  EXPECT_TRUE(ChooseColorW(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
  EXPECT_FALSE(ChooseColorW(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
}

}  // namespace
