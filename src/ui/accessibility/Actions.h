#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/accessibility/ObjectTree.h"

namespace csu::ui::a11y {

// What a screen reader may do, done the way the user's click or key does it,
// so that the dialogs' rules hold: the focus moves first as a click moves it
// (and nothing more happens when a check on leaving a field sends it back),
// then the control acts as for a click, a key or typed characters. The work
// runs after the bus call has been answered (posted to the event loop), as a
// click may open a modal dialog; each answer tells whether the object can
// do it now (it exists, is enabled and shown, the text is acceptable).

struct ActionInfo {
  std::string name;
  std::string description;
};
std::vector<ActionInfo> ActionsOf(const Node& node);
bool DoAction(const Node& node, int index);

// Selection: the container's child by its index among the children.
bool SelectChild(const Node& container, int childIndex);
bool GrabFocus(const Node& node);
// Value: a slider moves there; a spin button steps there.
bool SetValue(const Node& node, double value);
double ValueOf(const Node& node);
double MinimumOf(const Node& node);
double MaximumOf(const Node& node);

// Editable text, with the checks and limits of typing: the whole text must
// be typable into the field (digits only in a digits-only field, within its
// limit, no control characters); otherwise nothing changes. Offsets are characters.
bool SetTextContents(const Node& node, std::string_view text);
bool InsertText(const Node& node, int position, std::string_view text);
bool DeleteText(const Node& node, int start, int end);
bool CutText(const Node& node, int start, int end);
bool CopyText(const Node& node, int start, int end);
bool PasteText(const Node& node, int position);
// The caret and the selection of an edit (at once: they run no dialog code).
int CaretOf(const Node& node);
bool SetCaret(const Node& node, int offset);
// The selection of an edit as characters, when there is one.
bool SelectionOf(const Node& node, int& start, int& end);
bool SetTextSelection(const Node& node, int start, int end);

}  // namespace csu::ui::a11y
