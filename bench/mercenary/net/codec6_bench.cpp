// The six-bit text codec against OpenSSL's base64 block coder on 64 KB: both turn three bytes into four
// characters, so the six-bit codec should be at least as fast (time ratio at most 1.00). Before anything is
// timed, both coders' outputs are checked to round-trip. The decoders do not do the same work: OpenSSL's
// validates every character (and fails on a bad one), Decode6 by its contract validates none.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "mercenary/net/codec6.h"

namespace {

constexpr size_t kBytes = 64 * 1024;
constexpr size_t kEvpTextBytes = (kBytes + 2) / 3 * 4;

std::vector<uint8_t> Input() {
  std::vector<uint8_t> data(kBytes);
  uint32_t x = 12345;
  for (uint8_t& b : data) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return data;
}

// Both coders, once, on the benchmark's own input: each text has the expected length and alphabet and decodes
// back to the input. False (with the reason printed) when either does not.
bool OutputsRoundTrip() {
  const std::vector<uint8_t> data = Input();

  std::vector<char> text(Encode6Length(kBytes));
  if (Encode6(data.data(), data.size(), text.data()) != text.size()) {
    std::printf("Encode6 wrote a length other than Encode6Length\n");
    return false;
  }
  for (char c : text) {
    if (c < ';' || c > 'z') {
      std::printf("Encode6 wrote a character outside \";\" to \"z\"\n");
      return false;
    }
  }
  std::vector<uint8_t> back(Decode6Length(text.size()));
  if (back.size() != kBytes || Decode6(text.data(), text.size(), back.data()) != kBytes || back != data) {
    std::printf("Decode6 did not give the input back\n");
    return false;
  }

  std::vector<unsigned char> evp_text(kEvpTextBytes + 1);
  if (EVP_EncodeBlock(evp_text.data(), data.data(), static_cast<int>(data.size())) != static_cast<int>(kEvpTextBytes)) {
    std::printf("EVP_EncodeBlock wrote an unexpected length\n");
    return false;
  }
  // The block decoder keeps the padding's zero bytes: the input, then kEvpTextBytes / 4 * 3 - kBytes zeros.
  std::vector<unsigned char> evp_back(kEvpTextBytes / 4 * 3);
  if (EVP_DecodeBlock(evp_back.data(), evp_text.data(), static_cast<int>(kEvpTextBytes)) !=
          static_cast<int>(evp_back.size()) ||
      std::memcmp(evp_back.data(), data.data(), kBytes) != 0) {
    std::printf("EVP_DecodeBlock did not give the input back\n");
    return false;
  }
  for (size_t i = kBytes; i < evp_back.size(); ++i) {
    if (evp_back[i] != 0) {
      std::printf("EVP_DecodeBlock wrote padding bytes other than 0\n");
      return false;
    }
  }
  return true;
}

void BM_Encode6(benchmark::State& state) {
  const std::vector<uint8_t> data = Input();
  std::vector<char> text(Encode6Length(kBytes));
  for (auto _ : state) {
    benchmark::DoNotOptimize(Encode6(data.data(), data.size(), text.data()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}

void BM_EvpEncodeBlock(benchmark::State& state) {
  const std::vector<uint8_t> data = Input();
  std::vector<unsigned char> text(kEvpTextBytes + 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(EVP_EncodeBlock(text.data(), data.data(), static_cast<int>(data.size())));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}

void BM_Decode6(benchmark::State& state) {
  const std::vector<uint8_t> data = Input();
  std::vector<char> text(Encode6Length(kBytes));
  Encode6(data.data(), data.size(), text.data());
  std::vector<uint8_t> out(kBytes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Decode6(text.data(), text.size(), out.data()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
  state.SetLabel("validates no character (its contract)");
}

void BM_EvpDecodeBlock(benchmark::State& state) {
  const std::vector<uint8_t> data = Input();
  std::vector<unsigned char> text(kEvpTextBytes + 1);
  const int length = EVP_EncodeBlock(text.data(), data.data(), static_cast<int>(data.size()));
  std::vector<unsigned char> out(kEvpTextBytes / 4 * 3);
  for (auto _ : state) {
    benchmark::DoNotOptimize(EVP_DecodeBlock(out.data(), text.data(), length));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
  state.SetLabel("validates every character");
}

BENCHMARK(BM_Encode6);
BENCHMARK(BM_EvpEncodeBlock);
BENCHMARK(BM_Decode6);
BENCHMARK(BM_EvpDecodeBlock);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!OutputsRoundTrip()) return 1;
  bench_support::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios, time of the six-bit codec / OpenSSL's block coder (target: at most 1.00)\n");
  reporter.PrintRatio("Encode6 / EVP_EncodeBlock", "BM_Encode6", "BM_EvpEncodeBlock", 1.0);
  reporter.PrintRatio("Decode6 / EVP_DecodeBlock", "BM_Decode6", "BM_EvpDecodeBlock", 1.0);
  std::printf("  (EVP_DecodeBlock validates every character; Decode6, by its contract, validates none)\n");
  benchmark::Shutdown();
  return reporter.errors() == 0 ? 0 : 1;
}
