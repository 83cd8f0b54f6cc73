// Model classification, end codes, the extended-info size unit and the
// string table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <vector>

#include "entry/ContextHelp.h"
#include "entry/EndCode.h"
#include "entry/ExtendedInfo.h"
#include "entry/ModelKind.h"
#include "entry/ResourceStrings.h"
#include "resources/DialogTemplates.h"
#include "resources/StringTable.h"
#include "ui/system/HelpService.h"
#include "ui/system/Services.h"

namespace csu {
namespace {

// The whole string has to match: another case, a blank at either end, an added character or an
// empty name all give Other rather than the nearest model.
TEST(ModelKindTest, OnlyTheExactNameClassifies) {
  const std::pair<const char*, ModelKind> cases[] = {
      {"Tervo Alpha", ModelKind::Alpha}, {"Tervo Beta", ModelKind::Beta},
      {"Tervo Gamma", ModelKind::Gamma}, {"Tervo Delta", ModelKind::Delta},
      {"tervo alpha", ModelKind::Other}, {"Tervo Alpha ", ModelKind::Other},
      {" Tervo Beta", ModelKind::Other}, {"Tervo Gamma2", ModelKind::Other},
      {"TERVO DELTA", ModelKind::Other}, {"", ModelKind::Other},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(ClassifyModelName(name), kind) << name;
  // The dialog choice depends on the kind alone. Two kinds give the tabbed dialog, and a name that
  // was not recognised falls to the untabbed side.
  EXPECT_TRUE(UsesTabbedDialog(ModelKind::Alpha));
  EXPECT_TRUE(UsesTabbedDialog(ModelKind::Delta));
  EXPECT_FALSE(UsesTabbedDialog(ModelKind::Beta));
  EXPECT_FALSE(UsesTabbedDialog(ModelKind::Other));
}

TEST(EndCodeTest, FailuresKeepTheOrigin) {
  EndCode code(OriginCode::TabbedSettings);
  // The origin sits in the top byte and the number in the low 24 bits. A fresh code holds the
  // origin alone, with class bits and number zero.
  EXPECT_EQ(code.Value(), 0x0B000000u);
  code.SetCompulsory(ErrorNumber::Communication);
  // The class bits join the origin in the top byte: 0xC0 | 0x0B = 0xCB, with error number 5 below.
  EXPECT_EQ(code.Value(), 0xCB000005u);
  EXPECT_EQ(code.Class(), EndClass::CompulsoryEnd);
  EXPECT_EQ(code.Origin(), OriginCode::TabbedSettings);
  EXPECT_EQ(code.Number(), 5u);
  code.SetInvalidInput();
  // A second failure replaces the first instead of being merged into it. Merging 0xCB000005 with
  // 0x4B000009 by OR would leave 0xCB00000D, with the wrong class and number.
  EXPECT_EQ(code.Value(), 0x4B000009u);
  code.Reset();
  // Reset drops class and number but keeps the origin, so one object can serve several operations
  // of the same dialog.
  EXPECT_EQ(code.Value(), 0x0B000000u);
  EXPECT_FALSE(code.HasNumber());
  EXPECT_EQ(EndCode(0x8E123456u).Class(), EndClass::PortionEnd);
  EXPECT_EQ(EndCode(0x8E123456u).Number(), 0x123456u);
}

// Builds a buffer with a 16-bit count at offset 652 and 32-bit words from 654 on, in the byte
// order of the host. The count is independent of the words really present, so a case can let the
// two disagree.
std::vector<uint8_t> ExtendedInfo(uint16_t count, uint32_t word8, uint32_t word42,
                                  size_t words = 43) {
  // With 43 words this is 654 + 172 + 2 = 828 bytes; with 20 it is 736, which ends before word 42
  // at offset 822.
  std::vector<uint8_t> info(654 + 4 * words + 2, 0);
  std::memcpy(info.data() + 652, &count, 2);
  // A word is written only if the buffer has room for it. memcpy is used because offset 654 is not
  // a multiple of four.
  if (words > 8) std::memcpy(info.data() + 654 + 32, &word8, 4);
  if (words > 42) std::memcpy(info.data() + 654 + 168, &word42, 4);
  return info;
}

TEST(ExtendedInfoTest, KilobytesOnlyWithAllThreeBits) {
  struct Case {
    std::vector<uint8_t> info;
    uint32_t unit;
  };
  // 0xA0000000 sets bits 31 and 29 of word 8, and both are needed, as is bit 31 of word 42. The
  // first two rows pass all checks; each later row breaks a condition and falls back to a unit of
  // 1 byte.
  const Case cases[] = {
      {ExtendedInfo(43, 0xA0000000, 0x80000000), 1024},
      {ExtendedInfo(60, 0xA0000000, 0x80000000, 60), 1024},
      {ExtendedInfo(42, 0xA0000000, 0x80000000), 1},      // count too small
      {ExtendedInfo(43, 0x20000000, 0x80000000), 1},      // word 8 lacks bit 31
      {ExtendedInfo(43, 0xA0000000, 0x00000000), 1},      // word 42 lacks bit 31
      {ExtendedInfo(43, 0x80000000, 0x80000000), 1},      // bit 29 clear
      {ExtendedInfo(43, 0xA0000000, 0x80000000, 20), 1},  // buffer too short for the words
      {{}, 1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(VolumeSizeUnit(cases[i].info), cases[i].unit) << "case " << i;
  }
}

TEST(ResourceStringTest, CopiesAndCutsToTheBuffer) {
  char buffer[64];
  ASSERT_TRUE(LoadResourceString(5, buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "Communication error occurred.");

  char small[6];
  // Filling with 'x' first proves that the terminator comes from the call and was not there by
  // chance.
  std::memset(small, 'x', sizeof small);
  ASSERT_TRUE(LoadResourceString(5, small, sizeof small));
  EXPECT_STREQ(small, "Commu") << "cut to size - 1 and terminated";

  // Room for the terminator alone still counts as success, since the id exists.
  char one[1] = {'x'};
  EXPECT_TRUE(LoadResourceString(5, one, 1));
  EXPECT_EQ(one[0], '\0');

  // An unknown id returns false but still empties the buffer, so a caller that ignores the result
  // shows no stale text.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_FALSE(LoadResourceString(424242, buffer, sizeof buffer));
  EXPECT_EQ(buffer[0], '\0');
  // With size 0 there is no room even for the terminator, so the null buffer must not be written
  // to.
  EXPECT_FALSE(LoadResourceString(424242, nullptr, 0));
  EXPECT_EQ(LoadResourceString(1111),
            "Camera date settings exceeds the valid range (up to the year 2030),\r\nDate and time "
            "will be set to PC settings.");
  EXPECT_EQ(LoadResourceString(424242), "");
}

TEST(ResourceStringTest, EveryIdIsDefinedOnce) {
  EXPECT_TRUE(DuplicateStringIds().empty());
  EXPECT_TRUE(DuplicateTemplateIds().empty());
  ASSERT_NE(FindDialogTemplate(1061), nullptr);
  EXPECT_EQ(FindDialogTemplate(1061)->title, "Daialog");
  EXPECT_EQ(FindDialogTemplate(99999), nullptr);
}

// The help target names the help file in the folder of the module that holds
// the library's code (here the test program itself) with window type "main".
TEST(ContextHelpTest, AsksForTheTopicInTheHelpFileBesideTheLibrary) {
  char self[PATH_MAX];
  // readlink does not terminate what it writes, so the returned length marks the end of the path.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  std::string folder(self, static_cast<size_t>(n));
  // The slash is kept, so the file name can be appended directly.
  folder.erase(folder.rfind('/') + 1);

  ui::RecordingHelpService help;
  ui::ScopedServices services({.help = &help});
  ShowContextHelp(0, 3);
  ASSERT_EQ(help.requests.size(), 1u);
  EXPECT_EQ(help.requests[0].document, folder + "CAMSETUI.chm>main");
  EXPECT_EQ(help.requests[0].context, 3u);
}

}  // namespace
}  // namespace csu
