// The reply buffer: at most 65,535 bytes whatever the chunks, and the text ends at the first NUL.
#include "runtime/library/net/http/http_reply_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using runtime_library::ns_net::ns_http::HttpReplyBuffer;

// Feeds bodies of several lengths to the buffer in chunks of several sizes and compares the bytes
// taken, the size, the full flag and the text with the smaller of the body length and 65,535. A
// second test puts a NUL inside a body, so that the stored size and the length of the text differ.
TEST(HttpReplyBuffer, HoldsAtMost65535BytesWhateverTheChunks) {
  struct Case {
    const char* name;
    size_t body;
    size_t chunk;
  };
  const Case cases[] = {
      {"empty", 0, 1024},
      {"one short chunk", 5, 1024},
      {"exactly the limit in whole chunks and a short one", 65535, 1024},
      {"one byte over, in 1,024-byte chunks (the 64th chunk passes the limit)", 65536, 1024},
      {"70,000 bytes in 1,024-byte chunks", 70000, 1024},
      {"70,000 bytes in odd chunks", 70000, 999},
      {"one chunk far over the limit", 200000, 200000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string body(c.body, '\0');
    // Letters only: a NUL in the body would end Text() before the expected length.
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
    HttpReplyBuffer reply;
    size_t offered = 0;
    size_t taken = 0;
    while (offered < body.size() && !reply.Full()) {
      const size_t size = std::min(c.chunk, body.size() - offered);
      // Only the last chunk can be cut. With 70,000 bytes in 1,024-byte chunks, 63 chunks store
      // 64,512 bytes and the 64th finds room for 1,023, so taken reaches 65,535 and the loop ends.
      taken += reply.Append(body.data() + offered, size);
      offered += size;
    }
    const size_t want = std::min<size_t>(c.body, 65535);
    EXPECT_EQ(want, taken);
    EXPECT_EQ(want, reply.size());
    EXPECT_EQ(want == 65535, reply.Full());
    EXPECT_EQ(body.substr(0, want), reply.Text());
    if (reply.Full()) {
      EXPECT_EQ(0u, reply.Append("more", 4));
      EXPECT_EQ(want, reply.size());
    }
  }
}

TEST(HttpReplyBuffer, TextEndsAtTheFirstNul) {
  HttpReplyBuffer reply;
  reply.Append("ab\0cd", 5);
  EXPECT_EQ(5u, reply.size());
  EXPECT_EQ("ab", reply.Text());
  EXPECT_EQ(0u, reply.Append(nullptr, 3));
}

}  // namespace
