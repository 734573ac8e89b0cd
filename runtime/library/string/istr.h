// The runtime library's text interface: a byte string in the system code page (GBK) behind 35 virtual
// operations, which the library's classes implement in bytes (CStrSTLFake) or in characters (CStrSTLMb).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace runtime_library {
namespace ns_string {

// Names the implementation class a text family hands out and its string types.
template <class Impl, class Str, class WStr, class TStr, class Unsigned>
struct CStrType {
  typedef Impl ImplType;     // what Mid, operator+ and Split return, and the argument of the plain forms
  typedef Str StrType;       // the byte string held
  typedef WStr WStrType;     // the UTF-16 form
  typedef TStr TStrType;     // the byte string again, as the library's other code names it
  typedef Unsigned SizeType; // positions and counts
};

class CStrSTLMb;
typedef CStrType<CStrSTLMb, std::string, std::wstring, std::string, unsigned> StrTypeMb;

// Slots in declaration order. Positions and counts are bytes in the byte forms and characters (UTF-16 units
// of the ANSI code page) in the character forms; a position past the end of the text is taken as the end,
// and a count reaching past it is cut there: nothing throws for them. Texts are passed as the
// implementation class (the plain forms), as any IStr (re-wrapped into the implementation class first), or
// as a NUL-terminated byte text (slots 30 to 33).
// Threads: a text object belongs to one thread.
template <class T>
class IStr {
 public:
  typedef typename T::ImplType ImplType;
  typedef typename T::StrType StrType;
  typedef typename T::WStrType WStrType;
  typedef typename T::SizeType SizeType;
  typedef std::map<ImplType, ImplType> ReplaceMap;  // ordered by operator< (slot 25)
  typedef std::vector<ImplType> StrList;
  static constexpr SizeType npos = static_cast<SizeType>(-1);

  virtual int Length() const = 0;                                          // 0
  virtual int Size() const = 0;                                            // 1: bytes, in every class
  virtual const char* c_str() const = 0;                                   // 2
  virtual WStrType WStr() const = 0;                                       // 3
  virtual const char* Data() const = 0;                                    // 4: as c_str
  virtual ImplType Mid(SizeType pos, SizeType count) const = 0;            // 5
  virtual ImplType SubStr(SizeType pos, SizeType count) const = 0;         // 6: Mid
  virtual ImplType MidB(SizeType pos, SizeType count) const = 0;           // 7: Mid in bytes, in every class
  // 8: the position of the first occurrence at or after `start`; a count of 0, or one not smaller than the
  // whole length, searches to the end, otherwise only matches wholly inside [start, start + count) count.
  // -1 when absent. The character form takes characters and answers the match's byte offset.
  virtual int Find(const ImplType& text, SizeType start = 0, SizeType count = 0) const = 0;
  virtual int Find(const IStr& text, SizeType start = 0, SizeType count = 0) const = 0;  // 9
  // 10: the last position at or before `pos` holding one of the first `n` characters of `text`; -1 if none.
  virtual int FindLastOf(const ImplType& text, SizeType pos = npos, SizeType n = npos) const = 0;
  virtual int FindLastOf(const IStr& text, SizeType pos = npos, SizeType n = npos) const = 0;  // 11
  // 12: replaces [pos, pos + count) by `text`.
  virtual IStr& Replace(const ImplType& text, SizeType pos, SizeType count) = 0;
  virtual IStr& Replace(const IStr& text, SizeType pos, SizeType count) = 0;  // 13
  // 14: replaces every occurrence of the map's keys by their values in one scan (see str_stl.h).
  virtual IStr& ReplaceEx(ReplaceMap replace) = 0;
  virtual IStr& Replace(const IStr& from, const IStr& to) = 0;             // 15: ReplaceEx({from: to})
  virtual StrList Split(const StrList& separators) const = 0;              // 16 (see str_stl.h)
  virtual StrList Split(const IStr& separator) const = 0;                  // 17
  virtual IStr& Insert(const ImplType& text, SizeType pos) = 0;            // 18: before byte `pos`
  // 19: n = 1 appends p[0] (a NUL too); otherwise the first n bytes of p up to the first NUL among them, at
  // most 2,047; a negative n or a null p appends nothing. Returns 1.
  virtual int Append(const char* p, int n) = 0;
  virtual IStr& Append(const IStr& text) = 0;                              // 20
  virtual ImplType operator+(const IStr& text) const = 0;                  // 21
  virtual bool operator!=(const IStr& text) const = 0;                     // 22: the bytes differ
  virtual IStr& Assign(const IStr& text) = 0;                              // 23
  virtual bool operator==(const IStr& text) const = 0;                     // 24: the bytes are equal
  virtual bool operator<(const IStr& text) const = 0;                      // 25: strcmp of the C strings < 0
  virtual operator const char*() const = 0;                                // 26: c_str
  virtual int GetLength() const = 0;                                       // 27: Length
  virtual int Len() const = 0;                                             // 28: Length
  virtual ImplType Sub(SizeType pos, SizeType count) const = 0;            // 29: Mid
  virtual int Find(const char* text, SizeType start = 0, SizeType count = 0) const = 0;        // 30: slot 8
  virtual int FindLastOf(const char* text, SizeType pos = npos, SizeType n = npos) const = 0;  // 31: slot 10
  virtual IStr& Replace(const char* text, SizeType pos, SizeType count) = 0;                  // 32: slot 12
  virtual IStr& Insert(const char* text, SizeType pos) = 0;                                   // 33: slot 18
  virtual ~IStr() {}                                                                          // 34
};

}  // namespace ns_string
}  // namespace runtime_library
