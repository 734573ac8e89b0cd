// The attribute part of a thread record: optional security attributes for the thread.
#pragma once

#include <cstdint>

#include "common/windows_lean.h"

namespace runtime_core {
namespace thread {

template <class Attr>
class IThreadAttr_T {
 public:
  virtual int SetAttr(Attr attributes) = 0;
  virtual Attr* GetAttr() = 0;
  virtual int Reserved1() = 0;  // no effect
  virtual int Reserved2() = 0;  // no effect
  virtual int SetInherit(int bInherit) = 0;

 protected:
  ~IThreadAttr_T() = default;
};

class CThreadAttrFake : public IThreadAttr_T<SECURITY_ATTRIBUTES> {
 public:
  int SetAttr(SECURITY_ATTRIBUTES) override { return 1; }
  SECURITY_ATTRIBUTES* GetAttr() override { return nullptr; }
  int Reserved1() override { return 1; }
  int Reserved2() override { return 1; }
  int SetInherit(int) override { return 1; }

 protected:
  ~CThreadAttrFake() = default;
};

class CThreadAttrWin : public CThreadAttrFake {
 public:
  CThreadAttrWin() : m_bHasAttributes(0), m_Attributes() { m_Attributes.nLength = sizeof(SECURITY_ATTRIBUTES); }

  int SetAttr(SECURITY_ATTRIBUTES attributes) override {
    m_Attributes = attributes;
    m_bHasAttributes = 1;
    return 1;
  }
  // The stored attributes once some were given, else null.
  SECURITY_ATTRIBUTES* GetAttr() override { return m_bHasAttributes ? &m_Attributes : nullptr; }
  int SetInherit(int bInherit) override {
    m_bHasAttributes = 1;
    m_Attributes.bInheritHandle = bInherit;
    return 1;
  }

 protected:
  ~CThreadAttrWin() = default;

 private:
  int32_t m_bHasAttributes;
  SECURITY_ATTRIBUTES m_Attributes;
};

}  // namespace thread
}  // namespace runtime_core
