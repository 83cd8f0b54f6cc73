/*
 * Runs function pages inside a modal dialog that is also their host. The constructor chooses the
 * profile and the store behind the working copy; the pages exist only once Run has opened the
 * dialog and OnInitDialog has made them. An edit travels from a page through FunctionChanged,
 * which asks the page carrying that function to write it into the working copy. ShowFromCamera
 * goes the other way, from a camera's set to the page.
 */
#pragma once

// A personal-function dialog in small, for the page tests: the eight pages of
// a kind in a tab control, a working copy that every FunctionChanged reads
// the function into, and a record of the calls and commands that reach it.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "camera/ModelKind.h"
#include "dialogs/SettingsTabControl.h"
#include "dialogs/StandardModalDialog.h"
#include "personal/FunctionPage.h"
#include "personal/PersonalFunctionProfile.h"
#include "personal/model/FunctionSet.h"
#include "personal/model/PersonalFunctionCatalogue.h"
#include "personal/model/PersonalFunctionData.h"
#include "personal/model/PersonalFunctionValues.h"
#include "ui/controls/Button.h"
#include "ui/controls/TabControl.h"
#include "ui/core/Style.h"
#include "ui/dialog/DialogTemplate.h"

namespace csu::testing {

class FunctionPageTestDialog final : public StandardModalDialog, public FunctionPageHost {
 public:
  static constexpr int kTabs = 1049;
  static constexpr int kRunAction = 100;  // runs `action`, so that it may open message boxes
  static constexpr int kCancel = 2;
  static constexpr const char* kTitle = "Function pages";

  // Kind 4 starts with `data` as its working copy.
  explicit FunctionPageTestDialog(ModelKind kind, std::vector<uint8_t> data = {})
      : StandardModalDialog(OriginCode::PersonalFunctions),
        profile_(kind == ModelKind::Kind4 ? Kind4PersonalFunctions() : Kind1PersonalFunctions()) {
    // Other kinds take the values store and the kind-1 profile, and `data` goes unused, so a test
    // may pass the same data for both kinds.
    if (kind == ModelKind::Kind4) {
      data_ = PersonalFunctionData::MakeData(std::move(data));
      working_ = std::make_unique<DataFunctionSet>(data_);
    } else {
      working_ = std::make_unique<ValuesFunctionSet>(values_);
    }
    // The tab control notifies the dialog, so both steps of a tab change have to be handed on to
    // tabs_ here.
    On(kTabs, ui::Notification::SelectionChanging, [this](const ui::NotifyEvent&) -> ui::LResult {
      tabs_.SelectionChanging();
      return 0;
    });
    On(kTabs, ui::Notification::SelectionChanged, [this](const ui::NotifyEvent&) -> ui::LResult {
      tabs_.SelectionChanged();
      return 0;
    });
    On(kRunAction, ui::Notification::Clicked, [this](const ui::NotifyEvent&) -> ui::LResult {
      if (action) action();
      return 0;
    });
  }

  DialogResult Run() {
    static const ui::DialogTemplate kTemplate = [] {
      using namespace ui::style;
      return ui::DialogTemplate{
          990,
          kTitle,
          {0, 0, 391, 250},
          Caption | CloseBox | DialogCentered,
          {{ui::ControlClass::TabControl, kTabs, "", {7, 7, 377, 215}, TabStop | Visible},
           {ui::ControlClass::Button,
            kRunAction,
            "Run",
            {7, 228, 58, 14},
            ButtonPush | TabStop | Visible},
           {ui::ControlClass::Button,
            kCancel,
            "Cancel",
            {326, 228, 58, 14},
            ButtonPush | TabStop | Visible}}};
    }();
    // No camera is connected; what the pages ask about it is answered by pwbList and
    // parameterSetMask.
    SetPort(nullptr);
    const ui::LResult result = RunModal(kTemplate);
    // A negative result is no DialogResult value and is turned into NotCreated before the cast.
    return result < 0 ? DialogResult::NotCreated : static_cast<DialogResult>(result);
  }

  // FunctionPageHost.
  const PersonalFunctionProfile& Profile() const override { return profile_; }
  CameraPort* Port() const override { return CameraDialog::Port(); }
  bool FunctionChanged(unsigned number) override {
    // Recorded before the page lookup, so a report for a function that no page carries is still in
    // the list, though the call returns false.
    changes.push_back(number);
    FunctionPage* page = PageOf(number);
    return page && page->ReadFunction(number, *working_);
  }
  uint32_t PwbList() const override { return pwbList; }
  uint32_t ParameterSetMask() const override { return parameterSetMask; }
  std::optional<uint32_t> DefaultValue(unsigned, unsigned) const override { return std::nullopt; }

  FunctionSet& Working() { return *working_; }
  const PersonalFunctionValues& WorkingValues() const { return values_; }
  const PersonalFunctionData& WorkingData() const { return data_; }
  std::vector<std::unique_ptr<FunctionPage>>& Pages() { return pages_; }

  // Returns null for a function that no page of this kind carries, and for any function before the
  // pages are made.
  FunctionPage* PageOf(unsigned number) {
    for (auto& page : pages_)
      if (page->Carries(number)) return page.get();
    return nullptr;
  }
  // Shows the tab that carries the function.
  void SelectPageOf(unsigned number) {
    for (size_t i = 0; i < pages_.size(); ++i)
      if (pages_[i]->Carries(number)) tabs_.SelectPage(static_cast<int>(i));
  }
  // Takes function `number` from `camera` into the working copy and shows it,
  // as the dialog's read from the camera does.
  bool ShowFromCamera(unsigned number, const FunctionSet& camera) {
    FunctionPage* page = PageOf(number);
    if (!page) return false;
    // The values form is filled here first, with 0 for a value the camera lacks. The data form is
    // left alone, since its working copy came with the constructor. Values count from 1.
    if (profile_.model.form != PersonalFunctionForm::Data) {
      working_->SetState(number, camera.State(number));
      for (unsigned k = 1; k <= FunctionValueCount(number); ++k)
        working_->SetValue(number, k, camera.Value(number, k).value_or(0));
    }
    // The result is the page's own answer; the tests expect false when a value had to be replaced
    // by another choice.
    return page->ShowFunction(number, camera.State(number), &camera);
  }
  void ShowAllFromCamera(const FunctionSet& camera) {
    for (const PersonalFunctionInfo& info : PersonalFunctionCatalogue())
      ShowFromCamera(info.number, camera);
  }

  // What the camera holds, for the P.Fn-25 lists; read when the pages open.
  uint32_t pwbList = 0x0A0B0C;
  // A set's bit is also its stored code: Set1 is 2, Set2 is 4 and Set3 is 8, so 0x0E offers all
  // three.
  uint32_t parameterSetMask = 0x0E;
  std::function<void()> action;
  std::vector<unsigned> changes;
  std::vector<int> commands;  // commands 1 and 2 that reached the dialog

 protected:
  bool OnInitDialog() override {
    tabs_.Attach(ControlAs<ui::TabControl>(kTabs));
    pages_ = MakeFunctionPages(*this);
    for (auto& page : pages_) {
      // A page that cannot be added ends the dialog with Cancel, which Run then returns.
      if (!tabs_.AddPage("Page", *page, page->TemplateId())) {
        End(DialogResult::Cancel);
        return true;
      }
    }
    tabs_.SelectPage(0);
    return true;
  }
  void OnCommand(int id, ui::Notification code) override {
    // Noted before the base class handles the command, because handling it may close the dialog.
    if (id == 1 || id == 2) commands.push_back(id);
    StandardModalDialog::OnCommand(id, code);
  }

 private:
  const PersonalFunctionProfile& profile_;
  PersonalFunctionValues values_;
  PersonalFunctionData data_;
  // Declared after values_ and data_, one of which it is built on, so it is destroyed before them.
  std::unique_ptr<FunctionSet> working_;
  SettingsTabControl tabs_;
  std::vector<std::unique_ptr<FunctionPage>> pages_;
};

}  // namespace csu::testing
