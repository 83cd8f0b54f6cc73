// The camera-settings dialogs: tabs, date and time, memory cards, formatting.
#include "resources/StringTable.h"

namespace csu {

// Pairs each text with its number, written as a literal that has to equal the kStr constant in
// MainDialogIds.h: 8006 here is what kStrFormatUnable finds. The text for 1103 takes the slot
// twice, so whoever formats it must supply two strings.
std::span<const StringEntry> MainDialogStrings() {
  static constexpr StringEntry kStrings[] = {
      {1100, "Basic Settings"},
      {1101, "Confirm"},
      {1102,
       "Warning: This will format the Memory card inserted in the camera.\r\nFormatting erases all "
       "existing data on the Memory card.\r\nClick [OK] to start formatting the Memory card or "
       "press [Cancel] to exit."},
      {1103,
       "Warning: This will format the Memory card inserted in camera slot %s.\r\nFormatting "
       "erases all existing data on the Memory card.\r\nClick [OK] to start formatting the Memory "
       "card in camera slot %s or press [Cancel] to exit."},
      {1104, "AM"},
      {1105, "PM"},
      {1109, "255"},
      {1110, "Camera Settings"},
      {1111,
       "Camera date settings exceeds the valid range (up to the year 2030),\r\nDate and time will "
       "be set to PC settings."},
      {1112,
       "The system time of your PC is out of supported year,\r\nthe system time can not be set."},
      {1114, "Installed"},
      {1115, "Not Installed"},
      {1300, "Detailed Settings"},
      {8000, "Format complete."},
      {8001, "Finished formatting Memory card."},
      {8002, "Formatting failed"},
      {8006, "Unable to format Memory card."},
  };
  // The span owns nothing; it stays valid after the return because the table is static, where an
  // ordinary local array would leave it dangling.
  return kStrings;
}

}  // namespace csu
