// The do-nothing base of the text classes: it owns the data and answers every operation with a stub, so
// an implementation overrides only what it gives.
#pragma once

#include "runtime/library/string/istr.h"

namespace runtime_library {
namespace ns_string {

// Stubs: lengths and searches -1, pointers null, comparisons false, modifiers the object unchanged, Mid,
// its aliases and operator+ a copy of the whole text, MidB an empty text, the split forms an empty list,
// Append(p, n) 0.
// Data: a self reference, which every constructor points at the new object (a copy or an assignment never
// takes over another object's), and the bytes.
template <class T>
class CStrFake : public IStr<T> {
 public:
  typedef IStr<T> Interface;
  typedef typename Interface::ImplType ImplType;
  typedef typename Interface::StrType StrType;
  typedef typename Interface::WStrType WStrType;
  typedef typename Interface::SizeType SizeType;
  typedef typename Interface::ReplaceMap ReplaceMap;
  typedef typename Interface::StrList StrList;
  using Interface::npos;

  CStrFake() : m_pThis(this) {}
  CStrFake(const char* text) : m_pThis(this), m_Str(text ? text : "") {}  // NOLINT: texts convert
  CStrFake(const StrType& text) : m_pThis(this), m_Str(text) {}           // NOLINT: texts convert
  CStrFake(const CStrFake& other) : Interface(), m_pThis(this), m_Str(other.m_Str) {}
  CStrFake& operator=(const CStrFake& other) {
    m_Str = other.m_Str;
    return *this;
  }
  ~CStrFake() override {}

  int Length() const override;
  int Size() const override;
  const char* c_str() const override;
  WStrType WStr() const override;
  const char* Data() const override;
  ImplType Mid(SizeType pos, SizeType count) const override;
  ImplType SubStr(SizeType pos, SizeType count) const override;
  ImplType MidB(SizeType pos, SizeType count) const override;
  int Find(const ImplType& text, SizeType start = 0, SizeType count = 0) const override;
  int Find(const Interface& text, SizeType start = 0, SizeType count = 0) const override;
  int FindLastOf(const ImplType& text, SizeType pos = npos, SizeType n = npos) const override;
  int FindLastOf(const Interface& text, SizeType pos = npos, SizeType n = npos) const override;
  Interface& Replace(const ImplType& text, SizeType pos, SizeType count) override;
  Interface& Replace(const Interface& text, SizeType pos, SizeType count) override;
  Interface& ReplaceEx(ReplaceMap replace) override;
  Interface& Replace(const Interface& from, const Interface& to) override;
  StrList Split(const StrList& separators) const override;
  StrList Split(const Interface& separator) const override;
  Interface& Insert(const ImplType& text, SizeType pos) override;
  int Append(const char* p, int n) override;
  Interface& Append(const Interface& text) override;
  ImplType operator+(const Interface& text) const override;
  bool operator!=(const Interface& text) const override;
  Interface& Assign(const Interface& text) override;
  bool operator==(const Interface& text) const override;
  bool operator<(const Interface& text) const override;
  operator const char*() const override;
  int GetLength() const override;
  int Len() const override;
  ImplType Sub(SizeType pos, SizeType count) const override;
  int Find(const char* text, SizeType start = 0, SizeType count = 0) const override;
  int FindLastOf(const char* text, SizeType pos = npos, SizeType n = npos) const override;
  Interface& Replace(const char* text, SizeType pos, SizeType count) override;
  Interface& Insert(const char* text, SizeType pos) override;

  // The bytes held, for the library's own code (the interface hands out only the C string).
  const StrType& Bytes() const { return m_Str; }

 protected:
  Interface* m_pThis;
  StrType m_Str;
};

extern template class CStrFake<StrTypeMb>;

}  // namespace ns_string
}  // namespace runtime_library
