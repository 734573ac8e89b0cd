// The transfer forms' results: success, try again, the connection gone, the peer closing, other errors.
#include "runtime/library/net/sock/sock_transfer_result.h"

#include <gtest/gtest.h>

namespace {

using runtime_library::ns_net::ns_sock::socket_version::MapTransfer;
using runtime_library::ns_net::ns_sock::socket_version::TransferOutcome;

// Feeds a table of counts, lengths and errors through MapTransfer and compares all four fields of
// each outcome. The codes are plain numbers, so no socket and no Winsock header is needed.
TEST(SockTransferResult, MapsEachOutcome) {
  struct Case {
    const char* name;
    int64_t reported;
    int32_t length;
    int32_t error;
    bool receive;
    // In the order result, bytes, error, gone: {1, 0, 10035, false} is try again with the error
    // kept.
    TransferOutcome want;
  };
  // The last row reports 11 bytes for a length of 10, so the positive count is dropped and 10040
  // becomes both result and error.
  const Case cases[] = {
      {"a whole send", 10, 10, 0, false, {0, 10, 0, false}},
      {"a partial receive", 3, 10, 0, true, {0, 3, 0, false}},
      {"the error read is ignored on success", 3, 10, 10054, true, {0, 3, 0, false}},
      {"would block: try again", -1, 10, 10035, false, {1, 0, 10035, false}},
      {"I/O pending: try again", -1, 10, 997, true, {1, 0, 997, false}},
      {"reset", -1, 10, 10054, true, {10054, 0, 10054, true}},
      {"aborted", -1, 10, 10053, false, {10053, 0, 10053, true}},
      {"network reset", -1, 10, 10052, false, {10052, 0, 10052, true}},
      {"not a socket", -1, 10, 10038, true, {10038, 0, 10038, true}},
      {"a receive of 0 bytes: the peer closed", 0, 10, 0, true, {0, 0, 0, true}},
      {"a send of 0 bytes is not the peer closing", 0, 10, 0, false, {0, 0, 0, false}},
      {"another error is returned as it is", -1, 10, 10057, true, {10057, 0, 10057, false}},
      {"more than the length asked is no success", 11, 10, 10040, true, {10040, 0, 10040, false}},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, as the checks below do not stop the loop.
    SCOPED_TRACE(c.name);
    const TransferOutcome got = MapTransfer(c.reported, c.length, c.error, c.receive);
    EXPECT_EQ(c.want.result, got.result);
    EXPECT_EQ(c.want.bytes, got.bytes);
    EXPECT_EQ(c.want.error, got.error);
    EXPECT_EQ(c.want.gone, got.gone);
  }
}

}  // namespace
