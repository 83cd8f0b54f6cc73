#include <gtest/gtest.h>

#include "camera/ByteOrder.h"
#include "filekinds/SettingsFileKinds.h"

namespace csu {
namespace {

// Every row agrees with its own codec: the contents of a fresh file of the
// kind encode to bytes that keep the row's size rules and signature and
// decode back to the same kind and bytes, and a file cut below the minimum
// does not decode.
TEST(SettingsFileKinds, EveryRowAgreesWithItsCodec) {
  ASSERT_EQ(SettingsFileKinds().size(), 5u);
  for (const SettingsFileKind& row : SettingsFileKinds()) {
    SCOPED_TRACE(row.description);
    EXPECT_EQ(&SettingsFileKindOf(row.kind), &row);
    SettingsFile contents;
    contents.kind = row.kind;
    if (row.kind == FileKind::PersonalFunctionsKind4)
      contents.data = PersonalFunctionData::MakeData({0, 0});
    const std::optional<std::vector<uint8_t>> image = row.encode(contents);
    ASSERT_TRUE(image.has_value());
    EXPECT_GE(image->size(), row.minimumSize);
    if (row.maximumSize == 0) {
      EXPECT_EQ(image->size(), row.minimumSize);
    }
    if (row.signature) {
      EXPECT_EQ(bytes::LoadU32BE(*image, 0), (*row.signature)[0]);
      EXPECT_EQ(bytes::LoadU32BE(*image, 4), (*row.signature)[1]);
    }
    const DecodedSettingsFile decoded = row.decode(*image);
    ASSERT_TRUE(decoded.file.has_value());
    EXPECT_EQ(decoded.file->kind, row.kind);
    EXPECT_EQ(row.encode(*decoded.file), image);
    const std::vector<uint8_t> cut(image->begin(), image->begin() + row.minimumSize - 1);
    EXPECT_FALSE(row.decode(cut).file.has_value());
    EXPECT_EQ(row.filter.substr(row.filter.size() - 2), "||");
    EXPECT_NE(row.filter.find("*." + std::string(row.extension)), std::string_view::npos);
  }
}

TEST(SettingsFileKinds, ExtensionsFindTheirKinds) {
  EXPECT_EQ(KindsWithExtension("pfd").size(), 2u);
  ASSERT_EQ(KindsWithExtension("TcD").size(), 1u);
  EXPECT_EQ(KindsWithExtension("TcD")[0]->kind, FileKind::ToneCurve);
  EXPECT_TRUE(KindsWithExtension("").empty());
  EXPECT_TRUE(KindsWithExtension("pf").empty());
  EXPECT_EQ(PersonalFunctionFileKind(PersonalFunctionForm::Data), FileKind::PersonalFunctionsKind4);
  EXPECT_EQ(PersonalFunctionFileKind(PersonalFunctionForm::Values),
            FileKind::PersonalFunctionsKind1);
}

}  // namespace
}  // namespace csu
