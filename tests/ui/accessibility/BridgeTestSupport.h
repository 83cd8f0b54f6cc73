#pragma once

// A form with a control of every kind, and calls made to the bridge's object
// server as a client makes them, without a bus: each answer is read back as
// a client reads it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/accessibility/ObjectServer.h"
#include "ui/accessibility/ObjectTree.h"
#include "ui/accessibility/Wire.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/ListView.h"
#include "ui/controls/TabControl.h"
#include "ui/controls/Trackbar.h"
#include "ui/core/EventLoop.h"
#include "ui/core/WindowTable.h"
#include "ui/dialog/Dialog.h"

namespace csu::ui::a11y::testsupport {

// Control ids of the form.
enum : int {
  kOwner = 101,
  kYear = 102,
  kFlash = 103,
  kOne = 104,
  kTwo = 105,
  kPush = 106,
  kMode = 107,
  kSlots = 108,
  kFiles = 109,
  kLevel = 110,
  kTabs = 111,
  kPageField = 120,
  kOtherPageBox = 121,
  kLow = 130,
  kHigh = 131,
};

class FileRows : public ListViewSource {
 public:
  std::string CellText(int row, int column) override {
    return (column == 0 ? "file" : "size") + std::to_string(row);
  }
};

class Page : public Dialog {};

// The form: labels before a field, a year field that takes digits and undoes
// a year past 2030 as the date fields do, a group box under its function's
// check box, radio buttons, a drop-down list, a list, a table, a slider and
// a tab control with two pages.
class FormDialog : public Dialog {
 public:
  FormDialog();
  std::vector<std::string> log;
  bool sendFocusBack = false;  // leaving the owner field puts the focus back there
  bool vetoTabs = false;       // the tab control's changes are refused
  Page pages[2];
  FileRows rows;

 protected:
  bool OnInitDialog() override;
};

DialogTemplate FormTemplate();

// Reads a reply's arguments as a client does.
class Answer {
 public:
  Answer(const DBusFunctions& f, MessagePtr m) : f_(&f), m_(std::move(m)) {}
  DBusMessage* get() const { return m_.get(); }
  // The error's name, or "" for a method return.
  std::string Error() const;
  std::string Signature() const;
  Reader Args() const { return Reader(*f_, m_.get()); }
  std::string String() const;
  int32_t Int() const;
  bool Bool() const;
  // a(so) or (so): the paths.
  std::vector<std::string> Paths() const;
  // A property's variant of Properties.Get, as a string / int / bool.
  std::string VariantString() const;

 private:
  const DBusFunctions* f_;
  MessagePtr m_;
};

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A method call to an object, its arguments written by args.
  Answer Call(const std::string& path, const char* interface, const char* member,
              const std::function<void(Writer&)>& args = {});
  Answer Call(const Node& node, const char* interface, const char* member,
              const std::function<void(Writer&)>& args = {}) {
    return Call(PathOf(node), interface, member, args);
  }
  Answer Get(const Node& node, const char* interface, const char* property);
  std::vector<uint32_t> States(const Node& node);
  bool Has(const Node& node, int state);
  Node ControlNode(int id) const;
  Window* ControlWindow(int id) const;
  // Runs the body while the form runs modally, as a client's calls come.
  void InForm(const std::function<void()>& body);
  // Runs what the calls posted, as the event loop would next.
  void RunPosted() { EventLoop::RunUntilIdle(); }

  const DBusFunctions* f_ = nullptr;
  uint32_t serial_ = 0;
  std::unique_ptr<ObjectServer> server_;
  FormDialog form_;
};

}  // namespace csu::ui::a11y::testsupport
