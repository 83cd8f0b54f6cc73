// A dialog that ends ends the modal dialogs above it first, and nothing runs
// after its end was decided; pages run and end the function dialogs they own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "camsetui/camsetui.h"
#include "dialogs/FunctionDialog.h"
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

// Test templates for the launcher: a host with a page, and two variants of a
// function dialog.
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

// What the dialogs a page launched went through: the dialogs belong to the
// page, which makes them.
struct LaunchRecord {
  int made = 0;
  int runs = 0;
  DialogResult result = DialogResult::NotCreated;
  uint32_t endCode = 1;
};
LaunchRecord& Launches() {
  static LaunchRecord record;
  return record;
}

// A function dialog of one model or another: the template differs.
template <int TemplateId>
class Variant : public FunctionDialog {
 public:
  Variant() : FunctionDialog(OriginCode::Parameters) { ++Launches().made; }
  DialogResult Run(CameraPort* port) override {
    ++Launches().runs;
    Launches().result = RunTemplate(TemplateId, port);
    Launches().endCode = GetEndCode().Value();
    return Launches().result;
  }
};

template <class D>
std::unique_ptr<FunctionDialog> Make() {
  return std::make_unique<D>();
}

class LauncherPage : public StandardPage {
 public:
  LauncherPage() : StandardPage(OriginCode::DetailedSettingsPage) {}
  void Init(CameraPort& port, MakeFunctionDialog make) {
    SetPort(&port);
    Launch(kLaunchButton, make);
  }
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
  DialogResult Run(CameraPort& port, MakeFunctionDialog make) {
    page.Init(port, make);
    return RunTemplate(kHostTemplate, &port);
  }
  LauncherPage page;

 protected:
  bool OnInitDialog() override {
    const ui::DialogTemplate* t = FindDialogTemplate(kPageTemplate);
    return t && page.CreateModeless(*t, Handle());
  }
};

// The page runs the dialog its maker makes, made once at the first click and
// kept, and ends it when the page goes.
TEST_F(DialogEndingTest, APageRunsTheDialogItsMakerMakesAndEndsItWhenItGoes) {
  RegisterLauncherTemplates();
  const std::pair<MakeFunctionDialog, const char*> cases[] = {
      {Make<Variant<kFirstTemplate>>, "First variant"},
      {Make<Variant<kSecondTemplate>>, "Second variant"},
  };
  for (const auto& [make, title] : cases) {
    SCOPED_TRACE(title);
    Launches() = {};
    Driver driver;
    HostDialog host;
    const uint32_t result = Show(
        driver, [&](CameraPort& port, ModelKind) { return static_cast<int>(host.Run(port, make)); },
        [&](Driver& d) {
          ASSERT_NE(d.WaitForWindow("Host"), 0u);
          d.Click(kLaunchButton);
          ASSERT_NE(d.WaitForWindow(title), 0u);
          d.PressKey(ui::Key::Escape);
          d.Click(kLaunchButton);
          const ui::WindowHandle launched = d.WaitForWindow(title);
          ASSERT_NE(launched, 0u);
          EXPECT_EQ(camera_.LastNotifyWindow(), launched);
          d.OnUiThread([&] { ui::Send(host.Handle(), Messages().portionEnd, 0x8B000005, 0); });
        });
    EXPECT_EQ(result, CSU_RESULT_DONE);
    EXPECT_EQ(Launches().made, 1);
    EXPECT_EQ(Launches().runs, 2);
    EXPECT_EQ(Launches().result, DialogResult::EndedByMessage);
    EXPECT_EQ(Launches().endCode, 0u) << "the page's portion end, wParam 0";
  }
}

}  // namespace
}  // namespace csu
