// The interfaces of the runtime library's time objects.
#pragma once

#include <ctime>

#include "runtime/library/string/str_help.h"
#include "runtime/library/time/time_span.h"

namespace runtime_library {
namespace ns_time {

// The root of the time family; no operations of its own.
class ITime {
 protected:
  ~ITime() = default;
};

// The second interface; T is the time class the conversions hand out. Another time object is read through
// its GetTm, so any implementation can be compared with any other.
template <class T>
class ITime_T {
 public:
  virtual void GetTm(std::tm& out) const = 0;                                 // 0: the nine fields
  virtual T Now() = 0;                                                        // 1: current local time
  virtual T Copy() const = 0;                                                 // 2
  virtual T ConvertTime(const ns_string::CStrHelp& text) = 0;                 // 3: see time_help.h
  virtual ITime_T& Assign(const ITime_T& other) = 0;                          // 4: the other's nine fields
  virtual ITime_T& Add(const CTimeSpan& span) = 0;                            // 5
  virtual bool IsLater(const ITime_T& other) const = 0;                       // 6
  virtual bool IsEarlier(const ITime_T& other) const = 0;                     // 7
  virtual CTimeSpan Diff(const ITime_T& other) const = 0;                     // 8: whole seconds

 protected:
  ~ITime_T() = default;
};

}  // namespace ns_time
}  // namespace runtime_library
