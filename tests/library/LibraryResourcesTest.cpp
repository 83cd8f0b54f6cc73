// The templates and strings of every family, as the library registers them.
#include <gtest/gtest.h>

#include "library/testing/TestSession.h"
#include "resources/DialogTemplates.h"
#include "resources/ResourceStrings.h"
#include "resources/StringTable.h"

namespace csu {
namespace {

// Registers the dialog templates and strings, then looks some of them up by id. The duplicate
// lists must stay empty although registration runs twice. Known ids give a template or a text, and
// an unknown template id gives null; on a failure the duplicate ids are printed.
TEST(LibraryResourcesTest, EveryFamilyIsRegisteredAndEveryIdIsDefinedOnce) {
  testsupport::RegisterAllResources();
  testsupport::RegisterAllResources();  // a second registration adds nothing
  EXPECT_TRUE(DuplicateStringIds().empty()) << ::testing::PrintToString(DuplicateStringIds());
  EXPECT_TRUE(DuplicateTemplateIds().empty()) << ::testing::PrintToString(DuplicateTemplateIds());
  for (int id : {1061, 1000, 1001, 1003, 1056}) EXPECT_NE(FindDialogTemplate(id), nullptr) << id;
  EXPECT_EQ(FindDialogTemplate(1061)->title, "Daialog");
  EXPECT_EQ(FindDialogTemplate(99999), nullptr);
  EXPECT_EQ(LoadResourceString(1111),
            "Camera date settings exceeds the valid range (up to the year 2030),\r\nDate and time "
            "will be set to PC settings.");
  EXPECT_EQ(LoadResourceString(18), "Untitled");
  // The leading blank is part of the text.
  EXPECT_EQ(LoadResourceString(3005), " Normal");
}

}  // namespace
}  // namespace csu
