// The client's cipher object and slots under Wine: the known answers, which forms take the named lock and
// which do not, the dynamic forms' two tries, a default-key encipherment while another thread re-keys, and
// the 200-byte areas of the string forms.
#include "sdk/cipher/binary_serialize_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "sdk/cipher/cipher_slots_win.h"
#include "sdk/testing/cipher_golden.h"

namespace {

using sdk_testing::kDefaultKeyGolden;

// Checks the cipher object and its slot functions against fixed hexadecimal answers and against
// their own inverses. Tests that need a dynamic key load it straight into the wrappers with
// string_cipher::LoadKeyPair, so no fetch and no timer takes part. Two tests run a second thread
// that visits the named lock through SyncModel(): one holds it, the other re-keys under it. Random
// texts are made of bytes 1 to 254, because a 0 would end the C string and a 0xFF at the end would
// be dropped as fill.
std::string RandomText(std::mt19937& rng, size_t size) {
  std::string text(size, ' ');
  for (char& c : text) c = static_cast<char>(1 + rng() % 254);
  return text;
}

TEST(BinarySerialize, GivesTheKnownAnswersUnderTheDefaultKey) {
  auto cipher = std::make_unique<CBinarySerialize>();
  for (const sdk_testing::CipherGolden& g : kDefaultKeyGolden) {
    SCOPED_TRACE(g.plain);
    char out[200];
    // The form without a capacity checks no bounds, so the caller must know that the area is large
    // enough: 200 bytes take 192 hexadecimal characters and the terminator, which is 96 plain
    // bytes.
    EXPECT_EQ(static_cast<int32_t>(std::strlen(g.hex)), cipher->Encrypt(g.plain, out));
    EXPECT_STREQ(g.hex, out);
    EXPECT_EQ(static_cast<int32_t>(std::strlen(g.plain)), cipher->Decrypt(g.hex, out));
    EXPECT_STREQ(g.plain, out);
    EXPECT_EQ(g.hex, cipher_slots::EncryptString(cipher.get(), g.plain));
    EXPECT_EQ(g.plain, cipher_slots::DecryptString(cipher.get(), g.hex));
    // The keyed form given the default wrapper must agree with Encrypt, from which it differs only
    // in visiting the named lock first.
    EXPECT_EQ(static_cast<int32_t>(std::strlen(g.hex)),
              cipher->EncryptWith(g.plain, out, sizeof(out), cipher->DefaultEncipher()));
    EXPECT_STREQ(g.hex, out);
  }
}

TEST(BinarySerialize, DynamicFormsAreEmptyWithoutADynamicKey) {
  auto cipher = std::make_unique<CBinarySerialize>();
  // Filled beforehand so that an empty text afterwards proves the form wrote a terminator and did
  // not just leave the area alone.
  char out[200] = "untouched";
  EXPECT_EQ(0, cipher->EncryptEx1("abc", out, sizeof(out)));
  EXPECT_STREQ("", out);
  std::strcpy(out, "untouched");
  EXPECT_EQ(0, cipher->DecryptEx1(kDefaultKeyGolden[0].hex, out, sizeof(out)));
  EXPECT_STREQ("", out);
  EXPECT_EQ(0, cipher->EncryptWith("abc", out, sizeof(out), cipher->NewEncipher()));
}

TEST(BinarySerialize, DynamicFormsTryTheNewKeyThenTheOldOne) {
  auto cipher = std::make_unique<CBinarySerialize>();
  // Only the old pair gets a key, so the try with the new wrapper gives 0 and the result must come
  // from the old one.
  ASSERT_TRUE(string_cipher::LoadKeyPair("old phrase", &cipher->OldEncipher(), &cipher->OldDecipher()));
  char old_hex[200], new_hex[200], out[200];
  ASSERT_GT(cipher->EncryptEx1("text", old_hex, sizeof(old_hex)), 0) << "only the old key is loaded";
  EXPECT_EQ(4, cipher->DecryptEx1(old_hex, out, sizeof(out)));
  EXPECT_STREQ("text", out);

  ASSERT_TRUE(string_cipher::LoadKeyPair("new phrase", &cipher->NewEncipher(), &cipher->NewDecipher()));
  ASSERT_GT(cipher->EncryptEx1("text", new_hex, sizeof(new_hex)), 0);
  EXPECT_STRNE(old_hex, new_hex);
  EXPECT_EQ(4, cipher->DecryptEx1(new_hex, out, sizeof(out)));
  EXPECT_STREQ("text", out);
  // A text of the old key deciphers under the new one into other bytes, which are returned as they are.
  const int32_t length = cipher->DecryptEx1(old_hex, out, sizeof(out));
  // The old key is tried only after a result of 0, so wrong bytes from the new key do not lead on
  // to it. The length is tested first because a negative one would turn into a huge size_t.
  EXPECT_NE(std::string("text"), std::string(out, length > 0 ? static_cast<size_t>(length) : 0));
}

// The keyed forms visit "m_Encrypt"; the default-key forms never wait for it.
TEST(BinarySerialize, KeyedFormsWaitForTheNamedLockAndDefaultFormsDoNot) {
  auto cipher = std::make_unique<CBinarySerialize>();
  // Both events are manual-reset and start unsignalled: one reports that the lock is taken, the
  // other lets the holder go on.
  const HANDLE held = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  const HANDLE go_on = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> released{false};
  std::thread holder([&] {
    // The guard lives to the end of the lambda, so `released` is set while the lock is still held
    // and the next visitor must find it true.
    CBinarySerialize::SyncModelType::GuardType guard(nullptr);
    ASSERT_TRUE(cipher->SyncModel().WaitForVisitO(CBinarySerialize::kLockName, guard, 1));
    SetEvent(held);
    WaitForSingleObject(go_on, 10000);
    released.store(true);
  });
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(held, 10000));
  char out[200];
  // If this form waited for the lock, it would return only after the holder's ten seconds had run
  // out, and the next check would see `released` set.
  EXPECT_GT(cipher->Encrypt("abc", out, sizeof(out)), 0);
  EXPECT_FALSE(released.load()) << "the default form ran while the lock was held";
  SetEvent(go_on);
  EXPECT_GT(cipher->EncryptWith("abc", out, sizeof(out), cipher->DefaultEncipher()), 0);
  EXPECT_TRUE(released.load()) << "the keyed form ran only after the lock was released";
  holder.join();
  CloseHandle(held);
  CloseHandle(go_on);
}

TEST(BinarySerialize, DefaultEncipheringStaysRightWhileAnotherThreadReKeys) {
  auto cipher = std::make_unique<CBinarySerialize>();
  std::atomic<bool> stop{false};
  std::atomic<int> rekeyed{0};
  std::thread rekeying([&] {
    std::mt19937 rng(60000);
    while (!stop.load()) {
      CBinarySerialize::SyncModelType::GuardType guard(nullptr);
      // A visit that fails is tried again and not counted. The guard belongs to one turn of the
      // loop, so the lock is given up between two re-keyings.
      if (!cipher->SyncModel().WaitForVisitO(CBinarySerialize::kLockName, guard, 1)) continue;
      // Phrases run from 0 to 19 bytes, the empty one included, and stay below the 24 characters
      // at which ChangeKey refuses a text.
      const std::string phrase = RandomText(rng, rng() % 20);
      string_cipher::LoadKeyPair(phrase.c_str(), &cipher->NewEncipher(), &cipher->NewDecipher());
      rekeyed.fetch_add(1);
    }
  });
  int wrong = 0;
  // Runs at least 3000 rounds and goes on until 100 re-keyings have happened, so that the two
  // threads really overlap. The break past two million rounds ends a run whose other thread makes
  // no progress, and the last expectation then reports it.
  for (int i = 0; i < 3000 || rekeyed.load() < 100; ++i) {
    const sdk_testing::CipherGolden& g = kDefaultKeyGolden[i % 3];
    char out[200];
    cipher->Encrypt(g.plain, out, sizeof(out));
    if (std::strcmp(out, g.hex) != 0) ++wrong;
    if (i > 2000000) break;
  }
  stop.store(true);
  rekeying.join();
  EXPECT_EQ(0, wrong);
  EXPECT_GE(rekeyed.load(), 100);
}

TEST(CipherSlots, StringFormsKeepToTheir200ByteArea) {
  auto cipher = std::make_unique<CBinarySerialize>();
  std::mt19937 rng(13);
  for (size_t size = 0; size <= 1000; ++size) {
    SCOPED_TRACE(size);
    const std::string plain = RandomText(rng, size);
    const std::string hex = cipher_slots::EncryptString(cipher.get(), plain.c_str());
    // 96 bytes are four units and give at most 4 x 48 = 192 characters, which fit with the
    // terminator; a 97th byte starts a fifth unit, 240 characters in all. The length may fall
    // below 192 because trailing 0xFF bytes of the cipher text are dropped.
    if (size <= 96) {
      EXPECT_LE(hex.size(), 192u);
      EXPECT_EQ(plain, cipher_slots::DecryptString(cipher.get(), hex.c_str()));
    } else {
      EXPECT_EQ("", hex);
    }
  }
  // Plain texts of up to 199 bytes come back through the string form; 200 do not fit.
  for (size_t size : {199u, 200u}) {
    SCOPED_TRACE(size);
    const std::string plain = RandomText(rng, size);
    // 199 and 200 bytes both take nine units, 432 characters, more than a string form can return.
    // The buffer form with a larger area is used so that only the deciphering side meets the
    // limit.
    std::vector<char> hex(1024);
    ASSERT_GT(cipher_slots::EncryptBuffer(cipher.get(), plain.c_str(), hex.data()), 0);
    EXPECT_EQ(size < 200 ? plain : std::string(), cipher_slots::DecryptString(cipher.get(), hex.data()));
  }
}

}  // namespace
