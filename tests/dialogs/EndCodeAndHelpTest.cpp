// End codes, the string loader and the help request.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "dialogs/ContextHelp.h"
#include "dialogs/DialogResources.h"
#include "dialogs/EndCode.h"
#include "resources/ResourceStrings.h"
#include "ui/system/HelpService.h"
#include "ui/system/Services.h"
#include "ui/testing/RecordingHelpService.h"

namespace csu {
namespace {

// An EndCode packs three parts into 32 bits: the class in the top two, the origin in the next six
// and the number in the low 24. So 0xCB000005 reads as class 3 (compulsory end), origin 0x0B and
// number 5.
TEST(EndCodeTest, FailuresKeepTheOrigin) {
  EndCode code(OriginCode::TabbedSettings);
  EXPECT_EQ(code.Value(), 0x0B000000u);
  code.SetCompulsory(ErrorNumber::Communication);
  EXPECT_EQ(code.Value(), 0xCB000005u);
  EXPECT_EQ(code.Class(), EndClass::CompulsoryEnd);
  EXPECT_EQ(code.Origin(), OriginCode::TabbedSettings);
  EXPECT_EQ(code.Number(), 5u);
  // A new failure replaces the class and number of the one before and keeps only the origin:
  // 0xCB000005 becomes 0x4B000009.
  code.SetInvalidInput();
  EXPECT_EQ(code.Value(), 0x4B000009u);
  code.Reset();
  EXPECT_EQ(code.Value(), 0x0B000000u);
  EXPECT_FALSE(code.HasNumber());
  EXPECT_EQ(EndCode(0x8E123456u).Class(), EndClass::PortionEnd);
  EXPECT_EQ(EndCode(0x8E123456u).Number(), 0x123456u);
}

class DialogStringsTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterDialogResources(); }
};

TEST_F(DialogStringsTest, CopiesAndCutsToTheBuffer) {
  char buffer[64];
  ASSERT_TRUE(LoadResourceString(5, buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "Communication error occurred.");

  char small[6];
  // The fill shows that the terminator comes from the loader and was not there by chance.
  std::memset(small, 'x', sizeof small);
  ASSERT_TRUE(LoadResourceString(5, small, sizeof small));
  EXPECT_STREQ(small, "Commu") << "cut to size - 1 and terminated";

  // With room for the terminator alone the load still counts as a success.
  char one[1] = {'x'};
  EXPECT_TRUE(LoadResourceString(5, one, 1));
  EXPECT_EQ(one[0], '\0');

  // An unknown id fails but still empties the buffer, so old text can't be taken for the result. A
  // null buffer of size 0 is accepted too.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_FALSE(LoadResourceString(424242, buffer, sizeof buffer));
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_FALSE(LoadResourceString(424242, nullptr, 0));
  EXPECT_EQ(LoadResourceString(6001), "Error reading TCD data.");
  EXPECT_EQ(LoadResourceString(424242), "");
}

// The help target names the help file in the folder of the module that holds
// the library's code (here the test program itself) with window type "main".
TEST_F(DialogStringsTest, HelpAsksForTheTopicInTheHelpFileBesideTheLibrary) {
  char self[PATH_MAX];
  // readlink writes no terminator, so the string below is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  std::string folder(self, static_cast<size_t>(n));
  // The trailing slash stays, so the file name can be appended directly.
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
