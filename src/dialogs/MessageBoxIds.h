#pragma once

// Template and control ids of the message box.
namespace csu::mbox {

inline constexpr int kTemplateId = 1061;
inline constexpr int kOkId = 1;
inline constexpr int kCancelId = 2;
inline constexpr int kYesId = 6;
inline constexpr int kNoId = 7;
inline constexpr int kTextId = 1291;
inline constexpr int kIconId = 1292;

}  // namespace csu::mbox
