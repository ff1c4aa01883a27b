/*
 * Tests the host's helper objects one by one. These are MemoryStream's reads, writes, seeks and
 * transfer limits, and ParameterChangeList's fixed capacity and per-parameter point queues. Also
 * covered are UTF-16 and fixed-width text, finding the shared object in a VST3 bundle, and the
 * printed form of a class id.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "framework/text/fixed_text.h"
#include "framework/vst3/abi/component.h"
#include "tools/host/loader/host_error.h"
#include "tools/host/loader/memory_stream.h"
#include "tools/host/loader/parameter_change_list.h"
#include "tools/host/loader/text.h"
#include "tools/host/loader/vst3_module.h"

namespace {

using namespace orvane::host;
using namespace Steinberg;

TEST(MemoryStream, ReadsWritesSeeksAndReportsShortReads) {
  MemoryStream stream;
  std::array<std::uint8_t, 5> data{1, 2, 3, 4, 5};
  int32 written = 0;
  ASSERT_EQ(stream.write(data.data(), 5, &written), kResultOk);
  EXPECT_EQ(written, 5);
  int64 position = -1;
  // After five bytes are written the position is 5, and seeking to 1 leaves four bytes to read.
  ASSERT_EQ(stream.seek(1, IBStream::kIBSeekSet, &position), kResultOk);
  EXPECT_EQ(position, 1);
  std::array<std::uint8_t, 8> buffer{};
  int32 read = 0;
  ASSERT_EQ(stream.read(buffer.data(), 8, &read), kResultOk);
  // Asking for 8 succeeds with the 4 bytes left, values 2 to 5.
  EXPECT_EQ(read, 4);
  EXPECT_EQ(buffer[0], 2);
  EXPECT_EQ(buffer[3], 5);
  ASSERT_EQ(stream.tell(&position), kResultOk);
  EXPECT_EQ(position, 5);
  // From position 5, -6 would land at -1, before the start. The next call's 7 is no seek mode.
  EXPECT_EQ(stream.seek(-6, IBStream::kIBSeekCur, nullptr), kInvalidArgument);
  EXPECT_EQ(stream.seek(0, 7, nullptr), kInvalidArgument);
  EXPECT_EQ(stream.read(buffer.data(), -1, &read), kInvalidArgument);
}

TEST(MemoryStream, LimitedTransfersMoveFewerBytes) {
  MemoryStream stream(std::vector<std::uint8_t>(10, 7));
  // Every transfer is capped at 3 bytes, whatever the request.
  stream.LimitTransfer(3);
  std::array<std::uint8_t, 10> buffer{};
  int32 read = 0;
  ASSERT_EQ(stream.read(buffer.data(), 10, &read), kResultOk);
  EXPECT_EQ(read, 3);
}

TEST(ParameterChangeList, OneQueuePerParameterPointsInOrder) {
  // The refusals below show at most two parameters, each with at most two points.
  ParameterChangeList list(2, 2);
  EXPECT_TRUE(list.Add(5, 0, 0.25));
  EXPECT_TRUE(list.Add(9, 3, 0.5));
  EXPECT_TRUE(list.Add(5, 10, 0.75));
  // Parameter 5 already holds two points.
  EXPECT_FALSE(list.Add(5, 11, 1.0)) << "queue full";
  // Ids 5 and 9 already fill the list.
  EXPECT_FALSE(list.Add(12, 0, 1.0)) << "list full";
  ASSERT_EQ(list.getParameterCount(), 2);
  // Queues are indexed in the order their parameters were first added, so 0 is id 5.
  Vst::IParamValueQueue* queue = list.getParameterData(0);
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(queue->getParameterId(), 5u);
  ASSERT_EQ(queue->getPointCount(), 2);
  int32 offset = 0;
  double value = 0;
  ASSERT_EQ(queue->getPoint(1, &offset, &value), kResultOk);
  EXPECT_EQ(offset, 10);
  EXPECT_DOUBLE_EQ(value, 0.75);
  // Only points 0 and 1 exist.
  EXPECT_EQ(queue->getPoint(2, &offset, &value), kInvalidArgument);
  EXPECT_EQ(list.getParameterData(2), nullptr);
  list.Clear();
  EXPECT_EQ(list.getParameterCount(), 0);
}

TEST(HostText, Utf16RoundTripAndFixedFields) {
  char16_t field[8];
  ToUtf16("Gain \xC2\xB5", field, 8);
  EXPECT_EQ(FromUtf16(field, 8), "Gain \xC2\xB5");
  ToUtf16("much too long for it", field, 8);
  // In an 8-unit field only the first seven characters come back.
  EXPECT_EQ(FromUtf16(field, 8), "much to");
  const char fixed[4] = {'a', 'b', 'c', 'd'};
  // The four chars carry no terminator, so the given length bounds the read.
  EXPECT_EQ(iplug::ReadFixed(fixed, 4), "abcd");
}

TEST(Vst3ModulePath, FindsTheSharedObjectInsideABundle) {
  const auto root = std::filesystem::temp_directory_path() / "orvane_host_test_bundle";
  // Starting with no folder keeps leftovers from satisfying the checks.
  std::filesystem::remove_all(root);
  const auto arch = root / "Thing.vst3" / "Contents" / "x86_64-linux";
  std::filesystem::create_directories(arch);
  EXPECT_THROW(Vst3ModulePath(root / "Thing.vst3"), HostError) << "no shared object yet";
  std::ofstream(arch / "Thing.so") << "x";
  EXPECT_EQ(Vst3ModulePath(root / "Thing.vst3"), arch / "Thing.so");
  // A trailing slash names the same bundle.
  EXPECT_EQ(Vst3ModulePath(root / "Thing.vst3/"), arch / "Thing.so");
  EXPECT_THROW(Vst3ModulePath(root / "Missing.vst3"), HostError);
  EXPECT_THROW(Vst3ModulePath(root), HostError) << "a folder that is no bundle";
  std::filesystem::remove_all(root);
}

TEST(Vst3ClassId, PrintedAsHexDigitsInMemoryOrder) {
  EXPECT_EQ(FormatClassId(Vst::IComponent::kIid), "E831FF31F2D54301928EBBEE25697802");
}

} // namespace
