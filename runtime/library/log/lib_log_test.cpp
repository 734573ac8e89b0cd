// The trace functions: type words, write mode, the sink seam and the printf forms.
#include "runtime/library/log/lib_log.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "runtime/library/string/trace_format.h"
#include "runtime/testing/recording_lib_log_sink.h"

namespace {

using runtime_testing::RecordingLibLogSink;
namespace log = runtime_library::ns_log;
namespace str = runtime_library::ns_string;

// Checks the trace functions from the caller's side by putting test sinks in the process-wide
// slot. A sink installs itself when built and gives the slot back when destroyed, so scopes decide
// which one receives a trace. The tests share that slot and need it empty at their start and end.
TEST(LibLog, EachTraceWritesItsTypeAtOnce) {
  RecordingLibLogSink sink;
  log::LibLogError("e");
  log::LibLogLog(std::string("l"));
  log::LibLogDebug("d");
  log::LibLogUnknown(std::string("u"));
  const auto records = sink.Records();
  ASSERT_EQ(4u, records.size());
  const uint32_t types[] = {0x101, 0x401, 0x201, 0x2001};
  const char* texts[] = {"e", "l", "d", "u"};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(texts[i]);
    EXPECT_EQ(types[i], records[i].type);
    EXPECT_EQ(texts[i], records[i].text);
    EXPECT_EQ(1, records[i].mode);
  }
}

TEST(LibLog, WithoutSinkRecordsAreDroppedAndSinksNest) {
  ASSERT_EQ(nullptr, log::GetLibLogSink());
  EXPECT_EQ(0, log::LibLogError("nobody listens"));
  RecordingLibLogSink outer;
  {
    RecordingLibLogSink inner;
    EXPECT_EQ(1, log::LibLogError("to inner"));
    EXPECT_EQ(1u, inner.Records().size());
  }
  // A null text returns 0 before the sink is asked, so outer still holds just one record below.
  EXPECT_EQ(0, log::LibLogError(static_cast<const char*>(nullptr)));
  log::LibLogError("to outer");
  ASSERT_EQ(1u, outer.Records().size());
  EXPECT_EQ("to outer", outer.Records()[0].text);
}

TEST(LibLogF, FormatsIntoTenKilobytesAndIgnoresANullFormat) {
  RecordingLibLogSink sink;
  EXPECT_EQ(0, str::LibLogErrorF(nullptr));
  EXPECT_EQ(0, str::LibLogDebugF(nullptr));
  str::LibLogErrorF("UnknownType id={%s}", "QUEUE_X");
  const std::string long_text(20000, 'x');
  str::LibLogDebugF("%s", long_text.c_str());
  const auto records = sink.Records();
  ASSERT_EQ(2u, records.size());
  EXPECT_EQ(0x101u, records[0].type);
  EXPECT_EQ("UnknownType id={QUEUE_X}", records[0].text);
  EXPECT_EQ(0x201u, records[1].type);
  // Of the 20,000 characters 10,239 arrive: ten kilobytes, 10,240, less the one byte for the
  // terminating NUL.
  EXPECT_EQ(std::string(10239, 'x'), records[1].text);
}

// A sink that fails as a log agent can (memory exhausted, a failure inside its writer).
class ThrowingSink : public log::ILibLogSink {
 public:
  // Keeps the sink it displaces so that the destructor can put it back; destruction must therefore
  // run in reverse order of installation.
  ThrowingSink() : previous_(log::SetLibLogSink(this)) {}
  ~ThrowingSink() { log::SetLibLogSink(previous_); }
  int32_t Write(const char*, uint32_t, int32_t) override { throw std::bad_alloc(); }

 private:
  log::ILibLogSink* previous_;
};

// The trace functions are noexcept, so an exception leaving one would end the test process instead
// of failing an expectation.
TEST(LibLog, ATraceNeverThrowsAndGivesZeroWhenItsSinkFails) {
  ThrowingSink sink;
  EXPECT_EQ(0, log::LibLogError("e"));
  EXPECT_EQ(0, log::LibLogLog(std::string("l")));
  EXPECT_EQ(0, log::LibLogDebug("d"));
  EXPECT_EQ(0, log::LibLogUnknown("u"));
  EXPECT_EQ(0, str::LibLogErrorF("%s", "f"));
  EXPECT_EQ(0, str::LibLogDebugF("%d", 1));
}

TEST(LibLog, ASinkIsReplacedOnlyWhileItIsTheOneInstalled) {
  RecordingLibLogSink first;
  RecordingLibLogSink second;  // installed now
  EXPECT_FALSE(log::ReplaceLibLogSink(&first, nullptr));
  EXPECT_EQ(&second, log::GetLibLogSink());
  EXPECT_TRUE(log::ReplaceLibLogSink(&second, &first));
  EXPECT_EQ(&first, log::GetLibLogSink());
  // Puts second back in the slot, the state the two constructors left, before the sinks are
  // destroyed in reverse order.
  EXPECT_TRUE(log::ReplaceLibLogSink(&first, &second));
}

}  // namespace
