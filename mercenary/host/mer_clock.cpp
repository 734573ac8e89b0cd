// Default clock and dice of the plug-in.
#include "mercenary/host/mer_clock.h"

#include <chrono>

namespace {

// Both functions test their source pointer on each call, so a swap takes effect at the next one.
MerTickSource* g_ticks = nullptr;
MerRandomSource* g_random = nullptr;
uint32_t g_seed = 1;

}  // namespace

uint32_t MerNowMs() {
  if (g_ticks) return g_ticks->NowMs();
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  // The cast keeps the low 32 bits, wrapping about every 49.7 days.
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void SetMerTickSource(MerTickSource* source) { g_ticks = source; }

int32_t MerRand() {
  if (g_random) return g_random->Next();
  // Seed 1 becomes 2745024, whose bits 16-30 give 41.
  g_seed = g_seed * 214013u + 2531011u;
  return static_cast<int32_t>((g_seed >> 16) & 0x7FFF);
}

void SetMerRandomSource(MerRandomSource* source) { g_random = source; }
