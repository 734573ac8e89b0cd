// The string cipher (CD3Wrapper::Crypt: three DES passes over each 24-byte unit) against OpenSSL's
// des-ede3-ecb (three DES passes over each 8-byte block) on the same bytes: 96-byte texts, the longest the
// client's string form takes, and 64 KB. Both are keyed before timing; ours includes its output allocation,
// as the cipher's callers pay it. The sides run in turns within each iteration, and the ratio of the
// throughputs (target: at least 1.0) is printed at the end. Outputs are checked before anything is timed.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "sdk/cipher/d3_wrapper.h"
#include "sdk/testing/d3des_oracle.h"

namespace {

uint8_t kKey[24];

std::vector<uint8_t> Input(size_t size) {
  std::vector<uint8_t> data(size);
  uint32_t x = 2106;
  for (uint8_t& b : data) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return data;
}

struct Sides {
  CD3Wrapper ours;
  EVP_CIPHER_CTX* theirs = EVP_CIPHER_CTX_new();
  Sides() {
    ours.SetKey(kKey, CD3Wrapper::kEncipher);
    EVP_EncryptInit_ex(theirs, EVP_des_ede3_ecb(), nullptr, kKey, nullptr);
    EVP_CIPHER_CTX_set_padding(theirs, 0);
  }
  ~Sides() { EVP_CIPHER_CTX_free(theirs); }
};

// Ours against the independent oracle and OpenSSL's against its own decryption, on the benchmark's bytes.
bool OutputsAreRight(size_t size) {
  Sides sides;
  const std::vector<uint8_t> data = Input(size);
  uint8_t* out = nullptr;
  const int32_t length = sides.ours.Crypt(data.data(), static_cast<int32_t>(size), &out);
  bool right = out != nullptr && length > 0;
  for (size_t at = 0; right && at < size; at += 24) {
    sdk_testing::D3Unit unit;
    unit.fill(0xFF);
    std::memcpy(unit.data(), data.data() + at, std::min<size_t>(24, size - at));
    const sdk_testing::D3Unit expected = sdk_testing::OracleUnit(kKey, true, unit);
    right = std::memcmp(out + at, expected.data(), std::min<size_t>(24, static_cast<size_t>(length) - at)) == 0;
  }
  CD3Wrapper::Release(out);
  std::vector<uint8_t> cipher(size), back(size);
  int n = 0;
  right = right && EVP_EncryptUpdate(sides.theirs, cipher.data(), &n, data.data(), static_cast<int>(size)) == 1 &&
          n == static_cast<int>(size);
  EVP_CIPHER_CTX* decrypt = EVP_CIPHER_CTX_new();
  EVP_DecryptInit_ex(decrypt, EVP_des_ede3_ecb(), nullptr, kKey, nullptr);
  EVP_CIPHER_CTX_set_padding(decrypt, 0);
  right = right && EVP_DecryptUpdate(decrypt, back.data(), &n, cipher.data(), static_cast<int>(size)) == 1 &&
          back == data;
  EVP_CIPHER_CTX_free(decrypt);
  return right;
}

template <typename Fn>
double Time(Fn fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Each iteration: `rounds` encipherments of `size` bytes on each side, in alternating order.
void BM_CryptVsOpenSsl(benchmark::State& state, size_t size, int rounds) {
  Sides sides;
  const std::vector<uint8_t> data = Input(size);
  std::vector<uint8_t> cipher(size);
  double ours = 0, theirs = 0;
  bool ours_first = true;
  for (auto _ : state) {
    auto run_ours = [&] {
      ours += Time([&] {
        for (int r = 0; r < rounds; ++r) {
          uint8_t* out = nullptr;
          benchmark::DoNotOptimize(sides.ours.Crypt(data.data(), static_cast<int32_t>(size), &out));
          benchmark::DoNotOptimize(out);
          CD3Wrapper::Release(out);
        }
      });
    };
    auto run_theirs = [&] {
      theirs += Time([&] {
        for (int r = 0; r < rounds; ++r) {
          int n = 0;
          EVP_EncryptUpdate(sides.theirs, cipher.data(), &n, data.data(), static_cast<int>(size));
          benchmark::DoNotOptimize(n);
          benchmark::ClobberMemory();
        }
      });
    };
    if (ours_first) {
      run_ours();
      run_theirs();
    } else {
      run_theirs();
      run_ours();
    }
    ours_first = !ours_first;
  }
  const double bytes = static_cast<double>(state.iterations()) * rounds * static_cast<double>(size);
  state.counters["ours_MBps"] = ours > 0 ? bytes / ours / 1e6 : 0;
  state.counters["openssl_MBps"] = theirs > 0 ? bytes / theirs / 1e6 : 0;
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * 2);
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      kept_[run.benchmark_name()] = {run.counters.at("ours_MBps").value, run.counters.at("openssl_MBps").value};
    }
  }
  void PrintRatios() const {
    std::printf("\nThroughput ratio, string cipher / OpenSSL des-ede3-ecb (target: at least 1.00)\n");
    double worst = 0;
    bool any = false;
    for (const auto& entry : kept_) {
      if (entry.second.second <= 0) continue;
      const double ratio = entry.second.first / entry.second.second;
      std::printf("  %-28s %5.2f  (%.1f vs %.1f MB/s)\n", entry.first.c_str(), ratio, entry.second.first,
                  entry.second.second);
      worst = any ? std::min(worst, ratio) : ratio;
      any = true;
    }
    if (any) std::printf("worst: %.2f %s\n", worst, worst >= 1.0 ? "(met)" : "(NOT met)");
  }

 private:
  std::map<std::string, std::pair<double, double>> kept_;
};

}  // namespace

int main(int argc, char** argv) {
  for (int i = 0; i < 24; ++i) kKey[i] = static_cast<uint8_t>(0x31 * i + 7);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!OutputsAreRight(96) || !OutputsAreRight(64 * 1024)) {
    std::fprintf(stderr, "a side gives wrong bytes; nothing timed\n");
    return 1;
  }
  benchmark::RegisterBenchmark("CryptVsOpenSsl/96_bytes", BM_CryptVsOpenSsl, size_t{96}, 256);
  benchmark::RegisterBenchmark("CryptVsOpenSsl/64_KB", BM_CryptVsOpenSsl, size_t{64 * 1024}, 1);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
