// Standard exceptions that carry a text of their own. libstdc++ has no std::exception or std::bad_alloc
// constructed from a message; these give what() the text the library throws them with.
#pragma once

#include <exception>
#include <new>
#include <string>

namespace runtime_core {
namespace ns_exception {

// A plain standard exception with a message: what the named-key visits throw. Catch sites see it as a
// std::exception, not as a library exception.
class StdException : public std::exception {
 public:
  explicit StdException(const std::string& text) : m_strText(text) {}
  const char* what() const noexcept override { return m_strText.c_str(); }

 private:
  std::string m_strText;
};

// std::bad_alloc with a fixed text ("bad allocation", "could not allocate small object").
class BadAlloc : public std::bad_alloc {
 public:
  explicit BadAlloc(const char* text) noexcept : m_pszText(text) {}
  const char* what() const noexcept override { return m_pszText; }

 private:
  const char* m_pszText;  // a literal
};

}  // namespace ns_exception
}  // namespace runtime_core
