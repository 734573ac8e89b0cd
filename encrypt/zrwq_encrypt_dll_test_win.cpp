// ZRWQ_Encrypt.dll as a host uses it: loaded from disk, its exports taken by ordinal and called as cdecl
// functions, and texts exchanged both ways with the SDK's own cipher in the same process.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/windows_lean.h"
#include "encrypt/testing/export_call.h"
#include "sdk/cipher/binary_serialize_win.h"
#include "sdk/testing/cipher_golden.h"

namespace {

// Loads the library in each test's SetUp, finds its functions by ordinal and drives them through
// one helper that copies the text and returns the buffer to the library. The tests compare
// ordinals with names, probe null, empty and length-limit inputs, then pass ciphertext to and from
// the SDK. Results own their strings, so none points into the module when TearDown unloads it.
typedef char*(__cdecl* CipherExport)(const char* text, int* outLen);
typedef void(__cdecl* ReleaseExport)(void* buffer);

class ZrwqEncryptDll : public testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA("ZRWQ_Encrypt.dll");
    ASSERT_NE(nullptr, module_);
    // Both ciphers share one signature, so swapping ordinals 1 and 2 would still compile; the
    // comparison with the names in the first test catches it.
    decrypt_ = Export<CipherExport>(1);
    encrypt_ = Export<CipherExport>(2);
    release_ = Export<ReleaseExport>(3);
    ASSERT_NE(nullptr, decrypt_);
    ASSERT_NE(nullptr, encrypt_);
    ASSERT_NE(nullptr, release_);
  }
  void TearDown() override {
    // Runs even when a fatal assertion ended SetUp, so the handle may still be null.
    if (module_ != nullptr) FreeLibrary(module_);
  }

  template <class Function>
  Function Export(int ordinal) {
    // MAKEINTRESOURCEA packs the ordinal into the pointer's low word, which GetProcAddress reads
    // as a number instead of a name.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, MAKEINTRESOURCEA(ordinal))));
  }
  static void* ByName(HMODULE module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(module, name));
  }

  using Result = zrwq_testing::ExportResult;
  Result Call(CipherExport function, const char* input) { return zrwq_testing::CallExport(function, release_, input); }

  HMODULE module_ = nullptr;
  CipherExport decrypt_ = nullptr;
  CipherExport encrypt_ = nullptr;
  ReleaseExport release_ = nullptr;
};

TEST_F(ZrwqEncryptDll, ExportsItsThreeNamesAtOrdinalsOneToThree) {
  EXPECT_EQ(reinterpret_cast<void*>(decrypt_), ByName(module_, "ZRWQ_Decrypt"));
  EXPECT_EQ(reinterpret_cast<void*>(encrypt_), ByName(module_, "ZRWQ_Encrypt"));
  EXPECT_EQ(reinterpret_cast<void*>(release_), ByName(module_, "ZRWQ_Release"));
  EXPECT_EQ(nullptr, Export<void*>(4));
}

TEST_F(ZrwqEncryptDll, AnswersNullEmptyShortAndOversizedInput) {
  for (CipherExport function : {encrypt_, decrypt_}) {
    const Result r = Call(function, nullptr);
    EXPECT_TRUE(r.null);
    // The helper's starting -7 survives only if the export left the length alone; a written 0
    // would mean an empty result.
    EXPECT_EQ(-7, r.length);
  }
  release_(nullptr);
  struct Case {
    const char* name;
    CipherExport function;
    std::string input;
  };
  const Case kCases[] = {
      {"encipher the empty text", encrypt_, ""},
      {"decipher the empty text", decrypt_, ""},
      {"decipher three characters", decrypt_, "abc"},
      {"encipher 97 bytes", encrypt_, std::string(97, 'q')},
      {"encipher 1,000 bytes", encrypt_, std::string(1000, 'q')},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Result r = Call(c.function, c.input.c_str());
    EXPECT_FALSE(r.null);
    EXPECT_EQ("", r.text);
    EXPECT_EQ(0, r.length);
  }
  // The longest input expected to succeed: at most 192 digits and a terminator fit the 200-byte
  // area, while 97 bytes above must give the empty text.
  const Result longest = Call(encrypt_, std::string(96, 'q').c_str());
  EXPECT_GT(longest.length, 0);
  EXPECT_LE(longest.length, 192);
}

TEST_F(ZrwqEncryptDll, InteroperatesWithTheSdkCipherBothWays) {
  auto sdk = std::make_unique<CBinarySerialize>();
  for (const sdk_testing::CipherGolden& g : sdk_testing::kDefaultKeyGolden) {
    SCOPED_TRACE(g.plain);
    const Result from_dll = Call(encrypt_, g.plain);
    EXPECT_EQ(g.hex, from_dll.text);
    char plain[200];
    EXPECT_EQ(static_cast<int32_t>(std::strlen(g.plain)), sdk->Decrypt(from_dll.text.c_str(), plain));
    // Both sides are C strings here, so EXPECT_EQ would compare addresses; the other text checks
    // have a std::string on one side.
    EXPECT_STREQ(g.plain, plain);

    char hex[200];
    ASSERT_GT(sdk->Encrypt(g.plain, hex), 0);
    const Result back = Call(decrypt_, hex);
    EXPECT_EQ(g.plain, back.text);
    EXPECT_EQ(static_cast<int>(std::strlen(g.plain)), back.length);
  }
  // GBK text crosses too.
  const char* gbk = "客服系统";
  char hex[200];
  ASSERT_GT(sdk->Encrypt(gbk, hex), 0);
  EXPECT_EQ(gbk, Call(decrypt_, hex).text);
}

}  // namespace
