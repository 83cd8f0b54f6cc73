/*
 * Runs the read, create, apply, delete and reset sequences against a simulated camera. Each test
 * prepares or inspects the camera through f.camera and hands f.port to the sequence under test, so
 * both see the same state. A set is held as two copies, one as the camera has it and one being
 * edited, and their difference decides whether it needs applying. Injected slot failures check
 * that a failed call leaves the caller's copies as they were; a failure stays in force until
 * ClearFaults.
 */
#include <gtest/gtest.h>

#include "camera/ByteOrder.h"
#include "parameters/model/ParameterSetSequences.h"
#include "personal/SimCameraPort.h"
#include "personal/model/PersonalFunctionRecord.h"

namespace csu {
namespace {

using testing::SimCameraPort;

// Takes a word index, not a byte offset: word 6 starts at byte 24. The caller must pass a record
// long enough to hold it.
uint32_t Word(const std::vector<uint8_t>& bytes, size_t word) {
  return bytes::LoadU32LE(bytes, 4 * word);
}

TEST(ParameterSetSequences, ReadingMarksMissingAndUnreadableSetsAbsent) {
  SimCameraPort f;
  EXPECT_FALSE(ReadParameterSets(f.port)[0].present);
  f.camera.Modify([](sim::CameraState& s) {
    s.parameterSets[1] = {9, 1, 1, 2, 3, 4, 8};  // the port puts back word 0
    s.parameterSets[3] = {3, 1, 0, 0, 5, 1, 6};
  });
  // Index 0 holds set 1, since set 0 is the template. An absent set still carries its own number,
  // so sets[1] says 2.
  auto sets = ReadParameterSets(f.port);
  EXPECT_TRUE(sets[0].present);
  EXPECT_EQ(sets[0].camera.setNumber, 1u);
  EXPECT_EQ(sets[0].working.fineQuality, 8u);
  EXPECT_FALSE(sets[1].present);
  EXPECT_EQ(sets[1].working.setNumber, 2u);
  EXPECT_TRUE(sets[2].present);
  EXPECT_FALSE(sets[2].NeedsApply());
  f.camera.FailSlot(CSU_SLOT_GET_PARAMETER_SET);
  // A failed read looks the same as a missing set: the caller gets present == false and no
  // separate error.
  for (const auto& s : ReadParameterSets(f.port)) EXPECT_FALSE(s.present);

  f.camera.ClearFaults();
  f.camera.Modify([](sim::CameraState& s) {
    s.developParams[2] = {2, 1, 1, 0xAB, 0xFFFFFFFF, 0, 1, 2, 3, 4, 5};
  });
  auto develop = ReadDevelopSets(f.port);
  EXPECT_FALSE(develop[0].present);
  // An absent develop set is not left blank: its camera copy is the empty record with its number
  // filled in.
  EXPECT_EQ(develop[0].camera, DevelopParamsRecord::Empty(1));
  EXPECT_TRUE(develop[1].present);
  EXPECT_EQ(develop[1].working.colorSaturation, -1);
  EXPECT_EQ(develop[1].working.carried[4], 5u);
}

TEST(ParameterSetSequences, CreatingApplyingAndDeletingAKind1Set) {
  SimCameraPort f;
  f.camera.Modify(
      [](sim::CameraState& s) { s.parameterSets[0] = {0, 1, 0, 3, 3, 3, 8}; });  // the template
  ParameterSetCopies set;
  // Creation copies the template, puts in the new number and sets onCamera to 1 in the working
  // copy only. That one difference makes the set need applying before any field is edited.
  ASSERT_TRUE(CreateParameterSet(f.port, 2, set));
  EXPECT_EQ(set.working.onCamera, 1u);
  EXPECT_EQ(set.camera.onCamera, 0u);
  EXPECT_EQ(set.working.setNumber, 2u);
  EXPECT_EQ(set.working.sharpnessIntensity, 3u);
  EXPECT_TRUE(set.NeedsApply());
  EXPECT_TRUE(f.camera.CallsOf(CSU_SLOT_SET_PARAMETER_SET).empty());  // nothing before Apply

  set.working.toneCurve = 1;
  f.camera.FailSlot(CSU_SLOT_SET_PARAMETER_SET);
  // Both copies must survive the failed write unchanged, so that the edit is still pending and the
  // same call can be repeated.
  const ParameterSetCopies before = set;
  EXPECT_FALSE(ApplyParameterSet(f.port, 2, set));
  EXPECT_EQ(set.camera, before.camera);
  EXPECT_EQ(set.working, before.working);
  f.camera.ClearFaults();
  ASSERT_TRUE(ApplyParameterSet(f.port, 2, set));
  EXPECT_FALSE(set.NeedsApply());
  EXPECT_EQ(f.camera.State().parameterSets.at(2)[2], 1u);

  // Drops the record of the failed and the successful apply, so that the one write counted below
  // is the delete's own.
  f.camera.ClearCalls();
  ASSERT_TRUE(DeleteParameterSet(f.port, 2, set));
  auto writes = f.camera.CallsOf(CSU_SLOT_SET_PARAMETER_SET);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(Word(writes[0].in, 0), 2u);
  EXPECT_EQ(Word(writes[0].in, 1), 0u);  // the template's values with onCamera 0
  EXPECT_EQ(Word(writes[0].in, 6), 8u);
  // The simulated camera removes a set when it receives it with onCamera 0.
  EXPECT_EQ(f.camera.State().parameterSets.count(2), 0u);
  EXPECT_FALSE(set.present);

  // A set that only the dialog holds is dropped without a camera call.
  ParameterSetCopies fresh;
  ASSERT_TRUE(CreateParameterSet(f.port, 3, fresh));
  // Creating the set read the template, so the log is emptied before counting the calls of the
  // delete.
  f.camera.ClearCalls();
  EXPECT_TRUE(DeleteParameterSet(f.port, 3, fresh));
  EXPECT_EQ(f.camera.CallCount(), 0u);

  // Without a template nothing is created or deleted.
  f.camera.FailSlot(CSU_SLOT_GET_PARAMETER_SET);
  ParameterSetCopies none;
  EXPECT_FALSE(CreateParameterSet(f.port, 1, none));
  EXPECT_FALSE(none.present);
  ParameterSetCopies held;
  held.present = true;
  // Marks the set as being on the camera. With 0 here, the delete would take the path of the fresh
  // set above and succeed without a call.
  held.camera.onCamera = 1;
  EXPECT_FALSE(DeleteParameterSet(f.port, 1, held));
  EXPECT_TRUE(held.present);
}

TEST(ParameterSetSequences, Kind2DeleteAlwaysWritesTheEmptySet) {
  SimCameraPort f;
  // Creating a develop set takes no port: it starts from zeros instead of a template on the
  // camera.
  DevelopSetCopies set = CreateDevelopSet(3);
  EXPECT_TRUE(set.NeedsApply());
  EXPECT_EQ(set.working.contrast, 0);
  ASSERT_TRUE(DeleteDevelopSet(f.port, 3, set));  // never applied, still sent
  auto writes = f.camera.CallsOf(CSU_SLOT_SET_DEVELOP_PARAMS);
  ASSERT_EQ(writes.size(), 1u);
  // Eleven little-endian words, 44 bytes: the set number 3 followed by ten zero words.
  EXPECT_EQ(writes[0].in, std::vector<uint8_t>({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(set.present);
  EXPECT_EQ(set.camera, DevelopParamsRecord::Empty(3));

  DevelopSetCopies applied = CreateDevelopSet(1);
  applied.working.contrast = 5;  // no range test
  ASSERT_TRUE(ApplyDevelopSet(f.port, 1, applied));
  EXPECT_EQ(static_cast<int32_t>(f.camera.State().developParams.at(1)[5]), 5);
  EXPECT_EQ(f.camera.State().developParams.at(1)[1], 1u);
  f.camera.FailSlot(CSU_SLOT_SET_DEVELOP_PARAMS);
  // The set stays present when the write fails, because the camera still holds it.
  EXPECT_FALSE(DeleteDevelopSet(f.port, 1, applied));
  EXPECT_TRUE(applied.present);
}

TEST(ParameterSetSequences, ClearSettingOfADeletedSetGoesBackToStandard) {
  SimCameraPort f;
  PersonalFunctionValues v;
  v.value(pfvalue::kClearParameters) = 4;  // Set2
  EXPECT_FALSE(ClearSettingUsesSet(v, 1));
  EXPECT_TRUE(ClearSettingUsesSet(v, 2));
  f.camera.FailSlot(CSU_SLOT_SET_PERSONAL_FUNCTIONS);
  // The write comes before the change to v: after a failure v still says 4, in step with the
  // camera.
  EXPECT_FALSE(ResetClearSettingParameters(f.port, v));
  EXPECT_EQ(v.value(pfvalue::kClearParameters), 4u);
  f.camera.ClearFaults();
  ASSERT_TRUE(ResetClearSettingParameters(f.port, v));
  EXPECT_EQ(v.value(pfvalue::kClearParameters), 1u);
  EXPECT_EQ(bytes::LoadU16LE(f.camera.State().personalFunctions, 108), 1);
}

TEST(ParameterSetSequences, ToneCurveReadAndWrite) {
  SimCameraPort f;
  CurvePoints points{};
  // Distinct values from 0 to 23000 over the 24 points, all within 16 bits, so a swapped or
  // shifted point would show.
  for (size_t i = 0; i < points.size(); ++i) points[i] = static_cast<uint16_t>(1000 * i);
  ASSERT_TRUE(WriteToneCurve(f.port, 2, points));
  // Word 0 is the curve number and word 1 the registered mark, which the write sets itself.
  EXPECT_EQ(f.camera.State().toneCurves.at(2)[0], 2u);
  EXPECT_EQ(f.camera.State().toneCurves.at(2)[1], 1u);
  ToneCurveRecord r;
  ASSERT_TRUE(ReadToneCurve(f.port, 2, r));
  EXPECT_EQ(r.points, points);
  EXPECT_NE(r.registered, 0u);
  f.camera.FailSlot(CSU_SLOT_GET_TONE_CURVE);
  EXPECT_FALSE(ReadToneCurve(f.port, 2, r));
}

}  // namespace
}  // namespace csu
