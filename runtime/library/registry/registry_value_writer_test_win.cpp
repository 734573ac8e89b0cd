// The registry writer against the real registry of the Wine prefix: the key made on the first write, the
// size rule, and nothing written once it is closed.
#include "runtime/library/registry/registry_value_writer_win.h"

#include <gtest/gtest.h>

#include <string>

#include "common/windows_lean.h"

namespace {

using runtime_library::ns_registry::CRegistryValueWriter;

const char kKey[] = "Software\\RuntimeRegistryWriterTest";

struct Value {
  LONG result;
  DWORD type;
  std::string bytes;
};

// Asks for any type and leaves REG_EXPAND_SZ unexpanded, so the bytes are those stored. `size`
// goes in as the buffer's 256 and comes back as the value's length; a failed read leaves `bytes`
// empty.
Value Read(HKEY root, const char* key, const char* name) {
  Value value{};
  char data[256] = {};
  DWORD size = sizeof(data);
  value.result = RegGetValueA(root, key, name, RRF_RT_ANY | RRF_NOEXPAND, &value.type, data, &size);
  if (value.result == ERROR_SUCCESS) value.bytes.assign(data, size);
  return value;
}

class RegistryWriterTest : public ::testing::Test {
 protected:
  // Deleted before the test as well as after it, so a key left by an interrupted run can't hide
  // whether the writer creates one.
  RegistryWriterTest() { RegDeleteTreeA(HKEY_CURRENT_USER, kKey); }
  ~RegistryWriterTest() override { RegDeleteTreeA(HKEY_CURRENT_USER, kKey); }
};

TEST_F(RegistryWriterTest, WritesUnderTheKeyItCreatesAndNothingOnceClosed) {
  CRegistryValueWriter writer(HKEY_CURRENT_USER, kKey);
  EXPECT_EQ(ERROR_SUCCESS, writer.SetValue("text", "abc", 0, REG_SZ));
  EXPECT_EQ(ERROR_SUCCESS, writer.SetValue("sized", "abcdef", 2, REG_BINARY));
  EXPECT_EQ(ERROR_SUCCESS, writer.SetValue("text", "replaced", 0, REG_SZ));
  const Value text = Read(HKEY_CURRENT_USER, kKey, "text");
  ASSERT_EQ(ERROR_SUCCESS, text.result);
  EXPECT_EQ(static_cast<DWORD>(REG_SZ), text.type);
  // The length is given because the literal holds a zero: 8 letters and the terminator make 9
  // bytes.
  EXPECT_EQ(std::string("replaced\0", 9), text.bytes) << "size 0: the text and its terminator";
  EXPECT_EQ("ab", Read(HKEY_CURRENT_USER, kKey, "sized").bytes);
  writer.Close();
  EXPECT_EQ(ERROR_INVALID_HANDLE, writer.SetValue("after", "x", 0, REG_SZ));
  // A null subkey reads from the root itself, where a write with an empty path would land.
  EXPECT_NE(ERROR_SUCCESS, Read(HKEY_CURRENT_USER, nullptr, "after").result) << "written under the root itself";
  EXPECT_NE(ERROR_SUCCESS, Read(HKEY_CURRENT_USER, kKey, "after").result);
}

}  // namespace
