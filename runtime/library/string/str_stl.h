// The text classes over a standard byte string: CStrSTLFake counts and cuts in bytes, CStrSTLMb in
// characters of the ANSI code page (a GBK double-byte character counts 1, as does an ASCII byte).
#pragma once

#include <string>

#include "runtime/library/string/str_fake.h"

namespace runtime_library {
namespace ns_string {

// Byte implementation of every slot. Besides the interface's notes:
// - ReplaceEx(map): an empty map or an empty text throws ExceptionError ("0 >= mapReplace.size(){%d}",
//   "0 >= m_Str.size(){%d}"). Otherwise one scan from byte 0: at each position the keys are tried in map
//   order, the first that matches is replaced by its value and the scan goes on after the inserted value
//   (which is not scanned again); where none matches the scan moves one byte. Empty keys are passed over
//   (they would match everywhere, for ever), and a text shorter than the first key is left as it is.
// - Split(separators): an empty list or an empty text throws ExceptionError ("0 >= vecstrComp.size()",
//   "0 >= m_Str.size()"). The text is cut at each separator, tried in list order at every byte; the pieces
//   between them are returned, empty ones never. Empty separators are passed over, and a text shorter than
//   the first separator gives an empty list.
template <class Impl>
class CStrSTLFake : public CStrFake<CStrType<Impl, std::string, std::wstring, std::string, unsigned>> {
 public:
  typedef CStrFake<CStrType<Impl, std::string, std::wstring, std::string, unsigned>> Base;
  typedef typename Base::Interface Interface;
  typedef typename Base::ImplType ImplType;
  typedef typename Base::StrType StrType;
  typedef typename Base::WStrType WStrType;
  typedef typename Base::SizeType SizeType;
  typedef typename Base::ReplaceMap ReplaceMap;
  typedef typename Base::StrList StrList;
  using Base::npos;

  CStrSTLFake() {}
  CStrSTLFake(const char* text) : Base(text) {}     // NOLINT: texts convert
  CStrSTLFake(const StrType& text) : Base(text) {}  // NOLINT: texts convert
  CStrSTLFake(const CStrSTLFake& other) = default;
  CStrSTLFake& operator=(const CStrSTLFake& other) = default;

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
};

// Character forms of Length, Mid, Find, FindLastOf and Replace: the text goes to UTF-16 through the code
// page (CStr::ToWide), the operation runs there with character positions, and the result comes back
// (CStr::ToMultiByte). Find and FindLastOf answer byte offsets: the byte length of the text before the
// match. A byte the code page cannot decode becomes its substitute character in what these return.
class CStrSTLMb : public CStrSTLFake<CStrSTLMb> {
 public:
  typedef CStrSTLFake<CStrSTLMb> Base;
  using Base::Find;
  using Base::FindLastOf;
  using Base::Replace;

  CStrSTLMb() {}
  CStrSTLMb(const char* text) : Base(text) {}     // NOLINT: texts convert
  CStrSTLMb(const StrType& text) : Base(text) {}  // NOLINT: texts convert
  CStrSTLMb(const CStrSTLMb& other) = default;
  CStrSTLMb& operator=(const CStrSTLMb& other) = default;

  int Length() const override;
  ImplType Mid(SizeType pos, SizeType count) const override;
  int Find(const ImplType& text, SizeType start = 0, SizeType count = 0) const override;
  int FindLastOf(const ImplType& text, SizeType pos = npos, SizeType n = npos) const override;
  Interface& Replace(const ImplType& text, SizeType pos, SizeType count) override;
};

extern template class CStrSTLFake<CStrSTLMb>;

}  // namespace ns_string
}  // namespace runtime_library
