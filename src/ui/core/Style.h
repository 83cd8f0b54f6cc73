#pragma once

#include <cstdint>

// Style bits of a window. The high bits are common to every window; bits 0-15
// belong to the window's class (see each control's header).
namespace csu::ui::style {

inline constexpr uint32_t Visible = 1u << 31;
inline constexpr uint32_t Disabled = 1u << 30;
inline constexpr uint32_t TabStop = 1u << 29;
// First window of a group (radio buttons, arrow-key navigation).
inline constexpr uint32_t Group = 1u << 28;
inline constexpr uint32_t Border = 1u << 27;
// A top-level window: its rectangle is in screen coordinates, and its parent is its owner.
inline constexpr uint32_t TopLevel = 1u << 26;
// Keyboard navigation descends into this window's children (child dialogs, pages).
inline constexpr uint32_t ControlParent = 1u << 25;
// Every mouse movement over the window is reported to its parent (MouseMoved) first.
inline constexpr uint32_t ReportMouseMove = 1u << 24;
inline constexpr uint32_t VerticalScroll = 1u << 23;
inline constexpr uint32_t HorizontalScroll = 1u << 22;
inline constexpr uint32_t Caption = 1u << 21;
inline constexpr uint32_t CloseBox = 1u << 20;
// A top-level window the user may resize (never below its minimum size).
inline constexpr uint32_t Sizable = 1u << 19;
inline constexpr uint32_t ClassMask = 0xFFFFu;

}  // namespace csu::ui::style
