// A dialog that ends ends the modal dialogs above it first, and nothing runs
// after its end was decided; pages run and end the function dialogs they own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camsetui/camsetui.h"
#include "dialogs/StandardModalDialog.h"
#include "dialogs/StandardPage.h"
#include "dialogs/TestDialogs.h"
#include "library/testing/TestSession.h"
#include "resources/DialogTemplates.h"
#include "sim/VirtualCamera.h"
#include "ui/core/Messaging.h"
#include "ui/testing/Driver.h"

namespace csu {
namespace {

using ui::testing::Driver;

// ShowCamSetUI's run on the alpha camera with the test's own main dialog.
class DialogEndingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(camera_.Load(sim::VirtualCamera::BuiltInProfile("alpha"))); }

  uint32_t Show(Driver& driver, const MainDialogRunner& main,
                const std::function<void(Driver&)>& script) {
    uint32_t result = 99;
    const bool ok = driver.RunScenario(
        [&] {
          result = testsupport::ShowCamSetUIWith(camera_.Handle(), camera_.Table(),
                                                 camera_.NotifyCallback(), main);
        },
        script);
    EXPECT_TRUE(ok) << ::testing::PrintToString(driver.Failures());
    return result;
  }
  size_t OwnerNameWrites() const { return camera_.CallsOf(CSU_SLOT_SET_PROPERTY).size(); }

  sim::VirtualCamera camera_;
};

// Main -> Level 1 -> a Yes/No question. Answered, Yes writes and the report
// that follows closes everything; ended from above (as a report on the main
// dialog would), the question, then Level 1, then Main close at once, and
// neither the write nor the report happens.
TEST_F(DialogEndingTest, AnEndFromAboveClosesTheQuestionFirstAndNothingFollowsIt) {
  for (const bool endedFromAbove : {false, true}) {
    SCOPED_TRACE(endedFromAbove ? "ended from above" : "answered");
    camera_.ClearCalls();
    testdialogs::DestroyedTitles().clear();
    Driver driver;
    ui::WindowHandle main = 0;
    int levelOneResult = -1;
    DialogResult answer = DialogResult::NotCreated;
    EndCode levelOneEnd;
    const uint32_t result = Show(
        driver,
        [&](CameraPort& port, ModelKind) {
          testdialogs::TestMainDialog dialog("Main", &port);
          testdialogs::ProbeDialog one("Level 1", &port);
          dialog.next = &one;
          const int r = static_cast<int>(dialog.Run());
          levelOneResult = dialog.nextResult;
          answer = one.answer;
          levelOneEnd = one.GetEndCode();
          return r;
        },
        [&](Driver& d) {
          main = d.WaitForWindow("Main");
          ASSERT_NE(main, 0u);
          d.Click(testdialogs::kOpenButton);
          ASSERT_NE(d.WaitForWindow("Level 1"), 0u);
          d.Click(testdialogs::kAskButton);
          ASSERT_NE(d.WaitForWindow("Question"), 0u);
          if (endedFromAbove) {
            d.OnUiThread([&] { ui::Send(main, Messages().portionEnd, 0x8B000005, 0); });
          } else {
            d.Click(static_cast<int>(DialogResult::Yes));
            ASSERT_NE(d.WaitForWindow("Error"), 0u);
            d.Click(1);
          }
        });
    EXPECT_EQ(result, CSU_RESULT_DONE);
    EXPECT_EQ(testdialogs::DestroyedTitles(), (std::vector<std::string>{"Level 1", "Main"}));
    EXPECT_EQ(levelOneResult, 100);
    if (endedFromAbove) {
      EXPECT_EQ(answer, DialogResult::EndedByMessage);
      EXPECT_EQ(levelOneEnd.Value(), 0u) << "ended by its opener with wParam 0";
      EXPECT_EQ(OwnerNameWrites(), 0u);
    } else {
      EXPECT_EQ(answer, DialogResult::Yes);
      EXPECT_EQ(OwnerNameWrites(), 1u);
    }
  }
}

// Test templates for the launcher: a host with a page, and the two variants
// of a function dialog.
constexpr int kHostTemplate = 961;
constexpr int kPageTemplate = 962;
constexpr int kFirstTemplate = 963;
constexpr int kSecondTemplate = 964;
constexpr int kLaunchButton = 110;

void RegisterLauncherTemplates() {
  using namespace ui::style;
  static const ui::DialogTemplate kTemplates[] = {
      {kHostTemplate, "Host", {0, 0, 200, 100}, Caption | CloseBox | DialogCentered, {}},
      {kPageTemplate,
       "",
       {0, 0, 180, 60},
       Visible,
       {{ui::ControlClass::Button,
         kLaunchButton,
         "Launch",
         {10, 10, 60, 14},
         Visible | TabStop | ButtonPush}}},
      {kFirstTemplate, "First variant", {0, 0, 120, 40}, Caption | DialogCentered, {}},
      {kSecondTemplate, "Second variant", {0, 0, 120, 40}, Caption | DialogCentered, {}},
  };
  RegisterDialogTemplates(kTemplates);
}

// A function dialog whose Run takes the port only.
class FirstVariant : public StandardModalDialog {
 public:
  FirstVariant() : StandardModalDialog(OriginCode::Parameters) {}
  DialogResult Run(CameraPort* port) {
    ran = true;
    return RunTemplate(kFirstTemplate, port);
  }
  bool ran = false;
};

// One whose Run takes the model kind too.
class SecondVariant : public StandardModalDialog {
 public:
  SecondVariant() : StandardModalDialog(OriginCode::Parameters) {}
  DialogResult Run(CameraPort* port, ModelKind kind) {
    seenKind = kind;
    return result = RunTemplate(kSecondTemplate, port);
  }
  ModelKind seenKind = ModelKind::Other;
  DialogResult result = DialogResult::NotCreated;
};

class LauncherPage : public StandardPage {
 public:
  LauncherPage() : StandardPage(OriginCode::DetailedSettingsPage) {
    Launch(kLaunchButton, first, second);
  }
  void Init(CameraPort& port, ModelKind kind) {
    SetPort(&port);
    kind_ = kind;
  }
  FirstVariant first;
  SecondVariant second;
};

// Stands in for a main dialog: the page inside it; an end message destroys
// the page, then ends.
class HostDialog : public StandardModalDialog {
 public:
  HostDialog() : StandardModalDialog(OriginCode::TabbedSettings) {
    OnRegistered(&RegisteredMessages::portionEnd, [this](const ui::Message&) -> ui::LResult {
      page.Destroy();
      End(DialogResult::EndedByMessage);
      return 0;
    });
  }
  DialogResult Run(CameraPort& port, ModelKind kind) {
    page.Init(port, kind);
    return RunTemplate(kHostTemplate, &port);
  }
  LauncherPage page;

 protected:
  bool OnInitDialog() override {
    const ui::DialogTemplate* t = FindDialogTemplate(kPageTemplate);
    return t && page.CreateModeless(*t, Handle());
  }
};

TEST_F(DialogEndingTest, APageRunsTheVariantOfItsModelKindAndEndsItWhenItGoes) {
  RegisterLauncherTemplates();
  for (const ModelKind kind : {ModelKind::Kind1, ModelKind::Kind4}) {
    const bool second = kind == ModelKind::Kind4;
    SCOPED_TRACE(second ? "kind 4" : "kind 1");
    Driver driver;
    HostDialog host;
    const uint32_t result = Show(
        driver, [&](CameraPort& port, ModelKind) { return static_cast<int>(host.Run(port, kind)); },
        [&](Driver& d) {
          ASSERT_NE(d.WaitForWindow("Host"), 0u);
          d.Click(kLaunchButton);
          const ui::WindowHandle launched =
              d.WaitForWindow(second ? "Second variant" : "First variant");
          ASSERT_NE(launched, 0u);
          EXPECT_EQ(camera_.LastNotifyWindow(), launched);
          d.OnUiThread([&] { ui::Send(host.Handle(), Messages().portionEnd, 0x8B000005, 0); });
        });
    EXPECT_EQ(result, CSU_RESULT_DONE);
    EXPECT_EQ(host.page.first.ran, !second);
    if (second) {
      EXPECT_EQ(host.page.second.seenKind, ModelKind::Kind4);
      EXPECT_EQ(host.page.second.result, DialogResult::EndedByMessage);
      EXPECT_EQ(host.page.second.GetEndCode().Value(), 0u) << "the page's portion end, wParam 0";
    }
  }
}

}  // namespace
}  // namespace csu
