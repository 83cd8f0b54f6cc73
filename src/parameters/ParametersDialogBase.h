#pragma once

#include <array>

#include "dialogs/FunctionDialog.h"
#include "dialogs/MessageBoxDialog.h"
#include "dialogs/SettingsTabControl.h"
#include "parameters/ParameterSetPage.h"

namespace csu {

class CameraPort;

// What the two "Parameters Settings" dialogs share: the sets as tabs, page k
// always showing set k; Close and the close box, which ask first while a
// page has not been applied; Help; and their closing, which destroys the tab
// control with its pages before the dialog ends or goes.
class ParametersDialogBase : public FunctionDialog {
 public:
  ~ParametersDialogBase() override;

  // Ok after Close, Cancel after the close box or Escape, EndedByMessage
  // after an end message.
  DialogResult Run(CameraPort* port) override;

 protected:
  using Pages = std::array<ParameterSetPage*, 3>;
  ParametersDialogBase(int templateId, int pageTemplateId);
  // The three set pages, which the derived dialog owns: given once they are
  // constructed, in its constructor's body.
  void SetPages(Pages pages) { pages_ = pages; }

  // The tab control, whose tabs carry titles only; false after a reported
  // failure.
  bool AttachTabs();
  // Gives page n its set and adds it at `position` (beyond the end: last).
  // False when the page could not be added; unless the page has reported
  // its own failure, `failure` is then reported.
  bool AddSetPage(const ParameterSetRecord& record, int position, ErrorNumber failure);
  // Adds a page for each set the camera holds, at its position among them
  // (fixedPositions: at its number minus 1); false after a reported failure.
  bool AddPresentSets(bool fixedPositions);
  // Selects the first tab; false after a reported failure.
  bool SelectFirstTab();

  // The page of set n (1 to 3), and whether it is shown.
  ParameterSetPage& PageOf(uint32_t setNumber) const { return *pages_[setNumber - 1]; }
  static bool Exists(const ParameterSetPage& page) { return page.GetWindow() != nullptr; }
  int TabCount() const;

  void ReportFailure(ErrorNumber number);

  SettingsTabControl tabs_;

  void OnClose() override;
  void OnHelp(ui::WindowHandle named, int namedId) override;
  void OnDestroy() override;
  // The pages go before an end message ends the dialog.
  void BeforeEndByEvent() override { ClosePages(); }

 private:
  void CloseAsked(DialogResult result);
  bool MayClose();
  void ShowHelp();
  // Destroys the tab control and the pages (their open dialogs end with them).
  void ClosePages();

  int templateId_;
  int pageTemplateId_;
  Pages pages_{};
  MessageBoxDialog question_;
};

}  // namespace csu
