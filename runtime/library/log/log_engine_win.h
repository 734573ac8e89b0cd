// The class the agent builds over a writer: it starts the writer's pool once the writer is whole, and
// deletes the pool before the writer goes, so no pool worker ever calls a writer half built or half gone.
#pragma once

#include <cstdint>

namespace runtime_library {
namespace ns_log {

template <class Writer>
class CLogEngine : public Writer {
 public:
  CLogEngine(int32_t bUseService, int32_t bAsync) : Writer(bUseService, bAsync) { this->StartPool(); }
  ~CLogEngine() override { this->DeletePool(); }
};

}  // namespace ns_log
}  // namespace runtime_library
