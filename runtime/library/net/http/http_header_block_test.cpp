// The raw header block's lines into the header map: which lines count, how a name is cut, what replaces what.
#include "runtime/library/net/http/http_header_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using runtime_library::ns_net::ns_http::HeaderMap;
using runtime_library::ns_net::ns_http::StoreRawHeaderLines;

// The block as the platform gives it: each line followed by its NUL, then one more NUL.
std::string Block(const std::vector<std::string>& lines) {
  std::string block;
  // The NUL is built as a one-character string because appending the literal "\0" would add
  // nothing: as a C string it is empty.
  for (const std::string& line : lines) block += line + std::string(1, '\0');
  // This last NUL ends an empty line, which the parser passes over since it has no blank.
  return block + std::string(1, '\0');
}

// Requires `length` to be no more than `block.size()`, or the end iterator would pass the string's
// end.
HeaderMap Parse(const std::string& block, size_t length) {
  // A copy of exactly `length` bytes, so a read past it is caught by the address sanitizer.
  std::vector<char> bytes(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(length));
  HeaderMap headers;
  // With a length of 0 the vector's data() may be null; the map stays empty either way.
  StoreRawHeaderLines(bytes.data(), bytes.size(), &headers);
  return headers;
}

// For "X-Two: a  b " the first blank is at 6, so the name is the 5 bytes before the colon and the
// value starts at 7. Later blanks are not searched for, which is why they survive in the value.
TEST(RawHeaderLines, StoresEachLineByItsFirstBlank) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    HeaderMap want;
  };
  const Case cases[] = {
      {"status line and a header",
       {"HTTP/1.1 200 OK", "Content-Type: text/plain"},
       {{"HTTP/1.", "200 OK"}, {"Content-Type", "text/plain"}}},
      {"a blank before the colon loses the name's last letter",
       {"Name : value"},
       {{"Nam", ": value"}}},
      {"the value keeps later blanks", {"X-Two: a  b "}, {{"X-Two", "a  b "}}},
      {"a blank right after the colon gives an empty value", {"Empty: "}, {{"Empty", ""}}},
      {"a line without a blank is passed over", {"NoBlank:value", "Ok: 1"}, {{"Ok", "1"}}},
      {"a line starting with a blank is passed over", {" Folded: x", "Ok: 1"}, {{"Ok", "1"}}},
      {"a one-byte name before the blank gives an empty name", {"X v"}, {{"", "v"}}},
      {"a later line of the same name replaces the value",
       {"Set-Cookie: a=1", "Set-Cookie: b=2"},
       {{"Set-Cookie", "b=2"}}},
      {"names are kept as written (no case folding)",
       {"content-type: a", "Content-Type: b"},
       {{"content-type", "a"}, {"Content-Type", "b"}}},
      {"a GBK value is kept byte for byte", {"X-Text: \xD6\xD0\xCE\xC4"}, {{"X-Text", "\xD6\xD0\xCE\xC4"}}},
      {"empty lines are passed over", {"", "Ok: 1", ""}, {{"Ok", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string block = Block(c.lines);
    // Compares the whole map, so an entry that should have been passed over fails the case as
    // surely as a missing one.
    EXPECT_EQ(c.want, Parse(block, block.size()));
  }
}

// "First: 1" is 8 bytes with its NUL at index 8, so a length of 8 stops just before it and 9 takes
// it in. A length of 15 ends after the word "Second", before that line's blank and NUL.
TEST(RawHeaderLines, ReadsOnlyTheLengthGiven) {
  const std::string block = Block({"First: 1", "Second: 2"});
  struct Case {
    const char* name;
    size_t length;
    HeaderMap want;
  };
  const Case cases[] = {
      {"nothing", 0, {}},
      {"a line without its NUL is not taken", 8, {}},
      {"up to the first line's NUL", 9, {{"First", "1"}}},
      {"the second line cut short is not taken", 15, {{"First", "1"}}},
      {"the whole block", block.size(), {{"First", "1"}, {"Second", "2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.want, Parse(block, c.length));
  }
}

TEST(RawHeaderLines, AddsToWhatTheMapHoldsAndIgnoresANullBlock) {
  HeaderMap headers = {{"Kept", "old"}, {"Replaced", "old"}};
  const std::string block = Block({"Replaced: new"});
  // The map is filled beforehand to show that the parser adds to it without clearing: "Kept"
  // survives and "Replaced" gets the new value.
  StoreRawHeaderLines(block.data(), block.size(), &headers);
  // The null check comes before the loop, so the length of 100 leads to no read.
  StoreRawHeaderLines(nullptr, 100, &headers);
  EXPECT_EQ((HeaderMap{{"Kept", "old"}, {"Replaced", "new"}}), headers);
}

}  // namespace
