// The HTTP client's interface: the setters of a request head, the visit, and the lookup of the last
// replies' headers. The template argument names the implementation class of the family.
#pragma once

#include <cstdint>
#include <string>

namespace runtime_library {
namespace ns_net {
namespace ns_http {

// Slot order is declaration order. Objects are built and destroyed by their concrete type (on the stack),
// so the interface has no virtual destructor. Setters return 1.
template <class Impl>
struct IHttp {
  virtual int32_t SetMethod(std::string value) = 0;                           // slot 0
  virtual int32_t SetUrl(std::string value) = 0;                              // slot 1
  virtual int32_t SetVersion(std::string value) = 0;                          // slot 2
  virtual int32_t SetCacheControl(std::string value) = 0;                     // slot 3
  virtual int32_t SetConnection(std::string value) = 0;                       // slot 4
  virtual int32_t SetAccept(std::string value) = 0;                           // slot 5
  virtual int32_t SetHost(std::string value) = 0;                             // slot 6
  virtual int32_t SetReferer(std::string value) = 0;                          // slot 7
  virtual int32_t SetAcceptLanguage(std::string value) = 0;                   // slot 8
  virtual int32_t SetUACPU(std::string value) = 0;                            // slot 9
  virtual int32_t SetAcceptEncoding(std::string value) = 0;                   // slot 10
  virtual int32_t SetUserAgent(std::string value) = 0;                        // slot 11
  virtual int32_t SetContentType(std::string value) = 0;                      // slot 12
  virtual int32_t SetContentLength(int32_t value) = 0;                        // slot 13
  virtual int32_t SetExtraHeaders(std::string value) = 0;                     // slot 14
  virtual std::string VisitUrl(const char* url, int32_t bHeadersOnly) = 0;    // slot 15
  virtual std::string Reserved(uint32_t value) = 0;                           // slot 16
  virtual std::string GetResponseHeader(const char* name) = 0;                // slot 17

 protected:
  ~IHttp() = default;
};

}  // namespace ns_http
}  // namespace ns_net
}  // namespace runtime_library
