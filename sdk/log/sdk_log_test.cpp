// The SDK's log seam: what reaches the sink, the agent's arguments, and silence without a sink.
#include "sdk/log/sdk_log.h"

#include <gtest/gtest.h>

#include <string>

#include "sdk/testing/recording_sdk_log.h"

namespace {

TEST(SdkLog, HandsTypedRecordsAndFileLinesToTheSink) {
  sdk_testing::RecordingSdkLog log;
  sdk_log::WriteRecordF("init(%d, %s)", 7, "ab");
  sdk_log::WriteFileF(sdk_log::kUrlFile, "GetUrl User[%s]", "cd");
  const auto records = log.Records();
  ASSERT_EQ(2u, records.size());
  EXPECT_TRUE(records[0].typed);
  EXPECT_EQ(5u, records[0].type);
  EXPECT_EQ(3, records[0].mode);
  EXPECT_EQ("init(7, ab)", records[0].text);
  EXPECT_FALSE(records[1].typed);
  EXPECT_EQ("GetUrl.txt", records[1].file);
  EXPECT_EQ(1, records[1].path_flag);
  EXPECT_EQ(3, records[1].mode);
  EXPECT_EQ("GetUrl User[cd]", records[1].text);
}

TEST(SdkLog, CutsALongRecordAndDropsWithoutASink) {
  {
    sdk_testing::RecordingSdkLog log;
    const std::string text(20000, 'x');
    sdk_log::WriteFileF(sdk_log::kNotifyFile, "%s", text.c_str());
    ASSERT_EQ(1u, log.Records().size());
    EXPECT_EQ(10239u, log.Records()[0].text.size());
    sdk_log::WriteFileF(nullptr, "%s", "x");
    EXPECT_EQ(1u, log.Records().size());
  }
  EXPECT_EQ(nullptr, sdk_log::GetSdkLogSink());
  sdk_log::WriteRecordF("dropped %d", 1);  // nothing to observe but that it returns
}

TEST(SdkLog, ReplacesASinkOnlyWhileTheExpectedOneIsInstalled) {
  sdk_testing::RecordingSdkLog test_sink;
  sdk_testing::RecordingSdkLog other;  // installed over the first, puts it back when it goes
  EXPECT_FALSE(sdk_log::ReplaceSdkLogSink(nullptr, &test_sink)) << "another sink is installed";
  EXPECT_EQ(&other, sdk_log::GetSdkLogSink());
  EXPECT_TRUE(sdk_log::ReplaceSdkLogSink(&other, &test_sink));
  EXPECT_EQ(&test_sink, sdk_log::GetSdkLogSink());
  EXPECT_TRUE(sdk_log::ReplaceSdkLogSink(&test_sink, &other));
}

}  // namespace
