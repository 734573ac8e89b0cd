// The log writer interface through which the runtime library and the SDK write their records. Its first
// four operations are the face a queue pool hands queued records back through.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/library/log/log_config_win.h"
#include "runtime/library/string/bounded_format.h"
#include "runtime/std/queue_pool/queue_pool_initiative_win.h"

namespace runtime_library {
namespace ns_log {

// Slots in declaration order (0 to 3 from the pool's consumer face). Texts are NUL-terminated, in the
// system code page; buffers are bytes with a signed length. Type words are the bits of log_types.h, modes
// 1 at once, 2 queued, 3 as the writer is set (any other writes nothing). Every operation returns a signed
// 32-bit result and never throws.
class ILog : public runtime_std::queue_pool::ICallQueuePoolInitiative<LogItemType> {
 public:
  virtual int32_t WriteFileBin(const unsigned char* buffer, int32_t length, const char* name, int32_t bInLogFolder,
                               int32_t mode) = 0;                                                     // 4
  virtual int32_t WriteFile(const char* text, const char* name, int32_t bInLogFolder, int32_t mode) = 0;  // 5
  virtual int32_t WriteFileF(const char* name, int32_t bInLogFolder, int32_t mode, const char* format, ...)
      RUNTIME_PRINTF_FORMAT(5, 6) = 0;                                                                // 6
  virtual int32_t WriteStr(const std::string& text, uint32_t type, int32_t mode) = 0;                    // 7
  virtual int32_t WriteBin(const unsigned char* buffer, int32_t length, uint32_t type, int32_t mode) = 0;  // 8
  virtual int32_t Write(const char* text, uint32_t type, int32_t mode) = 0;                              // 9
  virtual int32_t SetAsync(int32_t bAsync) = 0;                                                          // 10
  virtual int32_t WriteF(uint32_t type, int32_t mode, const char* format, ...) RUNTIME_PRINTF_FORMAT(4, 5) = 0;  // 11
  virtual int32_t WriteBinStr(const unsigned char* buffer, int32_t length, uint32_t type, int32_t mode) = 0;  // 12
  virtual int32_t DoWriteFileBin(const unsigned char* buffer, int32_t length, const std::string& path) = 0;  // 13
  virtual int32_t DoWriteFile(const std::string& record, const std::string& path) = 0;                   // 14
  virtual int32_t WriteByType(const std::string& record, uint32_t type) = 0;                             // 15
  virtual int32_t WriteByKeyBin(const unsigned char* buffer, int32_t length, const std::string& key) = 0;  // 16
  virtual int32_t WriteByKey(const std::string& record, const std::string& key) = 0;                     // 17

 protected:
  ~ILog() = default;
};

}  // namespace ns_log
}  // namespace runtime_library
