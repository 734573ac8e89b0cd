// The six-bit text codec against OpenSSL's base64 block coder on 64 KB: both turn three bytes into four
// characters, so the six-bit codec should be at least as fast. Compare the bytes_per_second of each pair.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mercenary/net/codec6.h"

namespace {

constexpr size_t kBytes = 64 * 1024;

std::vector<uint8_t> Input() {
  std::vector<uint8_t> data(kBytes);
  uint32_t x = 12345;
  for (uint8_t& b : data) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return data;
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
  std::vector<unsigned char> text((kBytes + 2) / 3 * 4 + 1);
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
}

void BM_EvpDecodeBlock(benchmark::State& state) {
  const std::vector<uint8_t> data = Input();
  std::vector<unsigned char> text((kBytes + 2) / 3 * 4 + 1);
  const int length = EVP_EncodeBlock(text.data(), data.data(), static_cast<int>(data.size()));
  std::vector<unsigned char> out(kBytes + 3);
  for (auto _ : state) {
    benchmark::DoNotOptimize(EVP_DecodeBlock(out.data(), text.data(), length));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}

BENCHMARK(BM_Encode6);
BENCHMARK(BM_EvpEncodeBlock);
BENCHMARK(BM_Decode6);
BENCHMARK(BM_EvpDecodeBlock);

}  // namespace

BENCHMARK_MAIN();
