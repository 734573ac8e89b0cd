// The text classes' operations: the stubs of CStrFake, the byte forms of CStrSTLFake, the character forms
// of CStrSTLMb and CStrHelp's own two.
#include "runtime/library/string/str_help.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/exception/exception.h"
#include "runtime/library/string/code_page.h"
#include "runtime/library/string/sformat.h"

namespace runtime_library {
namespace ns_string {
namespace {

// These names are spelled out because they go into the exception text, and the tests compare them
// letter for letter.
const char kReplaceExName[] =
    "runtime_library::ns_string::CStrSTLFake<class runtime_library::ns_string::CStrSTLMb>::ReplaceEx";
const char kSplitName[] =
    "runtime_library::ns_string::CStrSTLFake<class runtime_library::ns_string::CStrSTLMb>::Split";
// The most bytes one call of the pointer form of Append takes over; the form that takes a text has
// no such limit.
constexpr size_t kAppendLimit = 2047;

// The bytes of any text; a text whose class gives no bytes (the do-nothing base) has none.
template <class T>
std::string BytesOf(const IStr<T>& text) {
  // The length comes from Size and not from a search for a NUL, so embedded NULs survive. The
  // do-nothing base answers null and -1, and both are caught before the cast to size_t could turn
  // -1 into a huge length.
  const char* data = text.Data();
  const int size = text.Size();
  return (data != nullptr && size > 0) ? std::string(data, static_cast<size_t>(size)) : std::string();
}

// The character forms work on this copy, where a double-byte character is one unit, so a position
// cannot fall between its two bytes and a trail byte cannot pass for a letter or a backslash.
std::wstring Wide(const std::string& text) {
  std::wstring wide;
  CStr::ToWide(text.data(), static_cast<unsigned>(text.size()), wide);
  return wide;
}

// Converts only the first `units` units, or all when there are fewer. The size of the result is
// thus the byte offset of unit number `units`, which is how the character searches compute what
// they return.
std::string Narrow(const std::wstring& wide, size_t units) {
  std::string text;
  CStr::ToMultiByte(wide.data(), static_cast<int>(units < wide.size() ? units : wide.size()), text);
  return text;
}

// std::basic_string throws out_of_range for a position above its size but accepts one equal to it.
// Pulling the position back to the size therefore turns a start past the end into an empty cut, an
// append or a failed search.
size_t Clamp(unsigned pos, size_t size) { return pos < size ? pos : size; }

// [begin, end) of a search window: from `start` (clamped), `count` units, or to the end when the count is
// 0 or not smaller than `whole`.
template <class S>
size_t FindIn(const S& text, const S& what, unsigned start, unsigned count, size_t whole) {
  const size_t begin = Clamp(start, text.size());
  size_t end = text.size();
  // The count is compared with the room left before it is added, so begin + count cannot overflow.
  // For "abcd" with start 1, a count of 2 gives the window [1, 3), while a count of 4 is not below
  // `whole` and leaves the end at 4.
  if (count != 0 && count < whole && count < end - begin) end = begin + count;
  if (what.size() > end - begin) return S::npos;
  const size_t found = text.find(what, begin);
  // The search itself may run past the window, so the match must also end inside it. Looking at
  // the first match is enough, as any later one ends further on. An empty `what` is found at
  // `begin`.
  return (found != S::npos && found + what.size() <= end) ? found : S::npos;
}

// Finds the last unit at or before `pos` that is among the first `n` units of `set`. An empty set
// or text finds nothing.
template <class S>
size_t FindLastOfIn(const S& text, const S& set, unsigned pos, unsigned n) {
  const size_t count = n < set.size() ? n : set.size();
  // The test for an empty text must come before the next line, where size() - 1 would wrap round
  // to the largest size_t.
  if (count == 0 || text.empty()) return S::npos;
  const size_t from = pos < text.size() ? pos : text.size() - 1;
  return text.find_last_of(set.data(), from, count);
}

// Serves the byte forms, whose position already is the byte offset; the character forms have to
// convert theirs first.
int ToResult(size_t position) { return position == std::string::npos ? -1 : static_cast<int>(position); }

}  // namespace

// ---- CStrFake: stubs ----

template <class T>
int CStrFake<T>::Length() const { return -1; }
template <class T>
int CStrFake<T>::Size() const { return -1; }
template <class T>
const char* CStrFake<T>::c_str() const { return nullptr; }
template <class T>
typename CStrFake<T>::WStrType CStrFake<T>::WStr() const { return WStrType(); }
template <class T>
const char* CStrFake<T>::Data() const { return nullptr; }
template <class T>
typename CStrFake<T>::ImplType CStrFake<T>::Mid(SizeType, SizeType) const { return ImplType(m_Str); }
template <class T>
typename CStrFake<T>::ImplType CStrFake<T>::SubStr(SizeType, SizeType) const { return ImplType(m_Str); }
template <class T>
typename CStrFake<T>::ImplType CStrFake<T>::MidB(SizeType, SizeType) const { return ImplType(); }
template <class T>
int CStrFake<T>::Find(const ImplType&, SizeType, SizeType) const { return -1; }
template <class T>
int CStrFake<T>::Find(const Interface&, SizeType, SizeType) const { return -1; }
template <class T>
int CStrFake<T>::FindLastOf(const ImplType&, SizeType, SizeType) const { return -1; }
template <class T>
int CStrFake<T>::FindLastOf(const Interface&, SizeType, SizeType) const { return -1; }
template <class T>
typename CStrFake<T>::Interface& CStrFake<T>::Replace(const ImplType&, SizeType, SizeType) { return *m_pThis; }
template <class T>
typename CStrFake<T>::Interface& CStrFake<T>::Replace(const Interface&, SizeType, SizeType) { return *m_pThis; }
// Accepts an empty map quietly, whereas the override in CStrSTLFake throws for it.
template <class T>
typename CStrFake<T>::Interface& CStrFake<T>::ReplaceEx(ReplaceMap) { return *m_pThis; }
template <class T>
typename CStrFake<T>::Interface& CStrFake<T>::Replace(const Interface&, const Interface&) { return *m_pThis; }
template <class T>
typename CStrFake<T>::StrList CStrFake<T>::Split(const StrList&) const { return StrList(); }
template <class T>
typename CStrFake<T>::StrList CStrFake<T>::Split(const Interface&) const { return StrList(); }
template <class T>
typename CStrFake<T>::Interface& CStrFake<T>::Insert(const ImplType&, SizeType) { return *m_pThis; }
// The 0 sets this stub apart from the real Append, which returns 1 whatever it was given.
template <class T>
int CStrFake<T>::Append(const char*, int) { return 0; }
template <class T>
typename CStrFake<T>::Interface& CStrFake<T>::Append(const Interface&) { return *m_pThis; }
template <class T>
typename CStrFake<T>::ImplType CStrFake<T>::operator+(const Interface&) const { return ImplType(m_Str); }
// Both this and operator== answer false, so with the bare stubs two texts are neither equal nor
// different; one must not be derived from the other here.
template <class T>
bool CStrFake<T>::operator!=(const Interface&) const { return false; }
template <class T>
typename CStrFake<T>::Interface& CStrFake<T>::Assign(const Interface&) { return *m_pThis; }
template <class T>
bool CStrFake<T>::operator==(const Interface&) const { return false; }
template <class T>
bool CStrFake<T>::operator<(const Interface&) const { return false; }
template <class T>
CStrFake<T>::operator const char*() const { return nullptr; }
template <class T>
int CStrFake<T>::GetLength() const { return -1; }
template <class T>
int CStrFake<T>::Len() const { return -1; }
template <class T>
typename CStrFake<T>::ImplType CStrFake<T>::Sub(SizeType, SizeType) const { return ImplType(m_Str); }
template <class T>
int CStrFake<T>::Find(const char*, SizeType, SizeType) const { return -1; }
template <class T>
int CStrFake<T>::FindLastOf(const char*, SizeType, SizeType) const { return -1; }
template <class T>
typename CStrFake<T>::Interface& CStrFake<T>::Replace(const char*, SizeType, SizeType) { return *m_pThis; }
template <class T>
typename CStrFake<T>::Interface& CStrFake<T>::Insert(const char*, SizeType) { return *m_pThis; }

// Matches the extern template declaration in the header. The member bodies are in this source file
// only, so a base for another text type would need its own instantiation here.
template class CStrFake<StrTypeMb>;

// ---- CStrSTLFake: bytes ----

template <class Impl>
int CStrSTLFake<Impl>::Length() const { return static_cast<int>(this->m_Str.size()); }
// Stays a byte count for the character class too, which BytesOf relies on when it pairs Size with
// Data.
template <class Impl>
int CStrSTLFake<Impl>::Size() const { return static_cast<int>(this->m_Str.size()); }
template <class Impl>
const char* CStrSTLFake<Impl>::c_str() const { return this->m_Str.c_str(); }
template <class Impl>
typename CStrSTLFake<Impl>::WStrType CStrSTLFake<Impl>::WStr() const { return Wide(this->m_Str); }
template <class Impl>
const char* CStrSTLFake<Impl>::Data() const { return this->m_Str.c_str(); }

// A position past the end gives an empty text, and substr cuts a count that is too large.
template <class Impl>
typename CStrSTLFake<Impl>::ImplType CStrSTLFake<Impl>::Mid(SizeType pos, SizeType count) const {
  return ImplType(this->m_Str.substr(Clamp(pos, this->m_Str.size()), count));
}
// Calls the virtual Mid, so a class that overrides Mid changes this alias with it: in CStrSTLMb it
// cuts characters.
template <class Impl>
typename CStrSTLFake<Impl>::ImplType CStrSTLFake<Impl>::SubStr(SizeType pos, SizeType count) const {
  return this->Mid(pos, count);
}
// Repeats the cut of Mid instead of calling it. A call would reach the override in CStrSTLMb and
// cut characters, while this one has to stay in bytes.
template <class Impl>
typename CStrSTLFake<Impl>::ImplType CStrSTLFake<Impl>::MidB(SizeType pos, SizeType count) const {
  return ImplType(this->m_Str.substr(Clamp(pos, this->m_Str.size()), count));
}

template <class Impl>
int CStrSTLFake<Impl>::Find(const ImplType& text, SizeType start, SizeType count) const {
  return ToResult(FindIn(this->m_Str, text.Bytes(), start, count, this->m_Str.size()));
}
// Copies the other text's bytes into an ImplType and calls the overload above, which is virtual,
// so the search runs in the units of the object's real class. The other overloads that take an
// interface or a C string forward in the same way.
template <class Impl>
int CStrSTLFake<Impl>::Find(const Interface& text, SizeType start, SizeType count) const {
  return this->Find(ImplType(BytesOf(text)), start, count);
}
template <class Impl>
int CStrSTLFake<Impl>::FindLastOf(const ImplType& text, SizeType pos, SizeType n) const {
  return ToResult(FindLastOfIn(this->m_Str, text.Bytes(), pos, n));
}
template <class Impl>
int CStrSTLFake<Impl>::FindLastOf(const Interface& text, SizeType pos, SizeType n) const {
  return this->FindLastOf(ImplType(BytesOf(text)), pos, n);
}

// A count past the end is cut by std::string::replace, and a position past the end appends. For
// "ab", position 1 and count 0 with "x" give "axb".
template <class Impl>
typename CStrSTLFake<Impl>::Interface& CStrSTLFake<Impl>::Replace(const ImplType& text, SizeType pos,
                                                                 SizeType count) {
  this->m_Str.replace(Clamp(pos, this->m_Str.size()), count, text.Bytes());
  return *this->m_pThis;
}
template <class Impl>
typename CStrSTLFake<Impl>::Interface& CStrSTLFake<Impl>::Replace(const Interface& text, SizeType pos,
                                                                 SizeType count) {
  return this->Replace(ImplType(BytesOf(text)), pos, count);
}

// Replaces in one forward pass over the bytes, building the result apart from the text. At each
// position the first key in map order that matches wins. An empty map is refused before an empty
// text, so with both empty the message names the map.
template <class Impl>
typename CStrSTLFake<Impl>::Interface& CStrSTLFake<Impl>::ReplaceEx(ReplaceMap replace) {
  using runtime_core::ns_exception::ExceptionError;
  if (replace.empty()) {
    RUNTIME_THROW(ExceptionError, SFormat("0 >= mapReplace.size(){%d}", static_cast<int>(replace.size())),
                  kReplaceExName);
  }
  const std::string& text = this->m_Str;
  if (text.empty()) {
    RUNTIME_THROW(ExceptionError, SFormat("0 >= m_Str.size(){%d}", static_cast<int>(text.size())), kReplaceExName);
  }
  // Points into `replace`, which was taken by value and lives until the return, so the keys stay
  // valid without being copied again.
  std::vector<std::pair<const std::string*, const std::string*>> keys;
  for (const auto& entry : replace) {
    // An empty key would match at every position without moving `pos` on, and the loop below would
    // never end.
    if (!entry.first.Bytes().empty()) keys.emplace_back(&entry.first.Bytes(), &entry.second.Bytes());
  }
  // The check for no keys must come first, because front() needs an element. Only the first
  // remaining key is measured: "b" with the keys "ab" and "b" returns unchanged here.
  if (keys.empty() || text.size() < keys.front().first->size()) return *this->m_pThis;

  std::string result;
  result.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    bool replaced = false;
    for (const auto& key : keys) {
      const std::string& from = *key.first;
      // The subtraction cannot wrap, as `pos` is below the size whenever the keys are tried.
      if (from.size() <= text.size() - pos && text.compare(pos, from.size(), from) == 0) {
        // The new text goes to the result only and `pos` moves over the original, so inserted
        // bytes are not searched again: "aaa" with "a" to "aa" gives "aaaaaa".
        result += *key.second;
        pos += from.size();
        replaced = true;
        break;
      }
    }
    // Moves on by one byte, not one character, so a key may also match the trail byte of a
    // double-byte character.
    if (!replaced) result += text[pos++];
  }
  // `text` refers to m_Str, so the swap has to wait until the scan has read it all.
  this->m_Str.swap(result);
  return *this->m_pThis;
}

// An empty `from` still makes a map of one entry, so it changes nothing instead of throwing, but
// an empty text throws. The bytes are copied first, so either argument may be this object itself.
template <class Impl>
typename CStrSTLFake<Impl>::Interface& CStrSTLFake<Impl>::Replace(const Interface& from, const Interface& to) {
  ReplaceMap replace;
  replace.emplace(ImplType(BytesOf(from)), ImplType(BytesOf(to)));
  return this->ReplaceEx(std::move(replace));
}

// Cuts at the first separator in list order that matches at a position, and drops empty pieces.
// For ";a;;b;" the cuts are at 0, 2, 3 and 5, and only "a" and "b" have any bytes between them. An
// empty list or an empty text throws.
template <class Impl>
typename CStrSTLFake<Impl>::StrList CStrSTLFake<Impl>::Split(const StrList& separators) const {
  using runtime_core::ns_exception::ExceptionError;
  if (separators.empty()) RUNTIME_THROW(ExceptionError, "0 >= vecstrComp.size()", kSplitName);
  const std::string& text = this->m_Str;
  if (text.empty()) RUNTIME_THROW(ExceptionError, "0 >= m_Str.size()", kSplitName);
  std::vector<const std::string*> cuts;
  for (const ImplType& separator : separators) {
    // An empty separator would match without moving `pos` on, so it is left out. If none remain,
    // the loop finds no cut and the whole text becomes the only piece.
    if (!separator.Bytes().empty()) cuts.push_back(&separator.Bytes());
  }
  StrList pieces;
  // Measures only the first usable separator, so "ab" with "abc" and "b" gives an empty list and
  // not the piece "a".
  if (!cuts.empty() && text.size() < cuts.front()->size()) return pieces;

  size_t piece_start = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    const std::string* cut = nullptr;
    for (const std::string* candidate : cuts) {
      if (candidate->size() <= text.size() - pos && text.compare(pos, candidate->size(), *candidate) == 0) {
        cut = candidate;
        break;
      }
    }
    if (cut == nullptr) {
      ++pos;
      continue;
    }
    // Two separators in a row leave `pos` equal to `piece_start`, and no piece is added.
    if (pos > piece_start) pieces.emplace_back(text.substr(piece_start, pos - piece_start));
    pos += cut->size();
    piece_start = pos;
  }
  // Adds what follows the last separator; a text that ends with a separator has nothing left here.
  if (pos > piece_start) pieces.emplace_back(text.substr(piece_start, pos - piece_start));
  return pieces;
}

// Wraps the separator in a list of one, so the same exceptions and the same dropping of empty
// pieces apply.
template <class Impl>
typename CStrSTLFake<Impl>::StrList CStrSTLFake<Impl>::Split(const Interface& separator) const {
  return this->Split(StrList(1, ImplType(BytesOf(separator))));
}

// The position counts bytes, and one past the end appends.
template <class Impl>
typename CStrSTLFake<Impl>::Interface& CStrSTLFake<Impl>::Insert(const ImplType& text, SizeType pos) {
  this->m_Str.insert(Clamp(pos, this->m_Str.size()), text.Bytes());
  return *this->m_pThis;
}

// Returns 1 in every case, so the result does not tell whether bytes were added. Without a NUL
// among them, `p` must have as many readable bytes as are asked for, up to the limit.
template <class Impl>
int CStrSTLFake<Impl>::Append(const char* p, int n) {
  // Negative counts have to leave before the cast to size_t below, which would make them huge and
  // so take the full limit.
  if (p == nullptr || n < 0) return 1;
  // A single byte skips the NUL search, so this is the way to append a NUL through a pointer.
  if (n == 1) {
    this->m_Str.push_back(p[0]);
    return 1;
  }
  const size_t limit = static_cast<size_t>(n) < kAppendLimit ? static_cast<size_t>(n) : kAppendLimit;
  // Looks no further than the limit, so the source needs no closing NUL. For "ab\0cd" with n = 5
  // the NUL is at 2 and two bytes are added.
  const void* nul = std::memchr(p, '\0', limit);
  this->m_Str.append(p, nul ? static_cast<size_t>(static_cast<const char*>(nul) - p) : limit);
  return 1;
}

// Takes all the bytes, NULs included and with no limit on the length. BytesOf makes a copy first,
// so a text can be appended to itself.
template <class Impl>
typename CStrSTLFake<Impl>::Interface& CStrSTLFake<Impl>::Append(const Interface& text) {
  this->m_Str += BytesOf(text);
  return *this->m_pThis;
}

template <class Impl>
typename CStrSTLFake<Impl>::ImplType CStrSTLFake<Impl>::operator+(const Interface& text) const {
  return ImplType(this->m_Str + BytesOf(text));
}
template <class Impl>
bool CStrSTLFake<Impl>::operator!=(const Interface& text) const { return this->m_Str != BytesOf(text); }
template <class Impl>
typename CStrSTLFake<Impl>::Interface& CStrSTLFake<Impl>::Assign(const Interface& text) {
  this->m_Str = BytesOf(text);
  return *this->m_pThis;
}
template <class Impl>
bool CStrSTLFake<Impl>::operator==(const Interface& text) const { return this->m_Str == BytesOf(text); }
// Compares only up to the first NUL, unlike the equality operators, which see all bytes. A text
// whose c_str is null, as in the do-nothing base, counts as empty.
template <class Impl>
bool CStrSTLFake<Impl>::operator<(const Interface& text) const {
  const char* other = text.c_str();
  return std::strcmp(this->m_Str.c_str(), other ? other : "") < 0;
}
// The pointer leads into this object's own buffer, so it must not be used after the text is
// changed or destroyed.
template <class Impl>
CStrSTLFake<Impl>::operator const char*() const { return this->c_str(); }
// Goes through the virtual Length, so it counts characters in CStrSTLMb and bytes here.
template <class Impl>
int CStrSTLFake<Impl>::GetLength() const { return this->Length(); }
template <class Impl>
int CStrSTLFake<Impl>::Len() const { return this->Length(); }
template <class Impl>
typename CStrSTLFake<Impl>::ImplType CStrSTLFake<Impl>::Sub(SizeType pos, SizeType count) const {
  return this->Mid(pos, count);
}
template <class Impl>
int CStrSTLFake<Impl>::Find(const char* text, SizeType start, SizeType count) const {
  return this->Find(ImplType(text), start, count);
}
template <class Impl>
int CStrSTLFake<Impl>::FindLastOf(const char* text, SizeType pos, SizeType n) const {
  return this->FindLastOf(ImplType(text), pos, n);
}
template <class Impl>
typename CStrSTLFake<Impl>::Interface& CStrSTLFake<Impl>::Replace(const char* text, SizeType pos, SizeType count) {
  return this->Replace(ImplType(text), pos, count);
}
template <class Impl>
typename CStrSTLFake<Impl>::Interface& CStrSTLFake<Impl>::Insert(const char* text, SizeType pos) {
  return this->Insert(ImplType(text), pos);
}

// Creates the byte layer for the one implementation type in use; the members defined above get
// their code here.
template class CStrSTLFake<CStrSTLMb>;

// ---- CStrSTLMb: characters ----

int CStrSTLMb::Length() const { return static_cast<int>(Wide(m_Str).size()); }

// Cuts in the wide copy and converts only the part back. "ab中" with position 2 and count 1 gives
// the two bytes of the last character.
CStrSTLMb::ImplType CStrSTLMb::Mid(SizeType pos, SizeType count) const {
  const std::wstring wide = Wide(m_Str);
  const std::wstring part = wide.substr(Clamp(pos, wide.size()), count);
  return ImplType(Narrow(part, part.size()));
}

// `start` and `count` are in characters, but the result is the byte length of what stands before
// the match: in "中文a" the "a" is character 2 and the result is 4. That offset suits MidB; given to
// Mid, which counts characters, it would be past the end.
int CStrSTLMb::Find(const ImplType& text, SizeType start, SizeType count) const {
  const std::wstring wide = Wide(m_Str);
  const size_t found = FindIn(wide, Wide(text.Bytes()), start, count, wide.size());
  return found == std::wstring::npos ? -1 : static_cast<int>(Narrow(wide, found).size());
}

// `pos` and `n` count characters, of the text and of the set, while the result is a byte offset as
// in Find.
int CStrSTLMb::FindLastOf(const ImplType& text, SizeType pos, SizeType n) const {
  const std::wstring wide = Wide(m_Str);
  const size_t found = FindLastOfIn(wide, Wide(text.Bytes()), pos, n);
  return found == std::wstring::npos ? -1 : static_cast<int>(Narrow(wide, found).size());
}

// Converts the whole text, replaces in characters and converts it all back. `text` is read before
// m_Str is assigned, so it may be this object.
CStrSTLMb::Interface& CStrSTLMb::Replace(const ImplType& text, SizeType pos, SizeType count) {
  std::wstring wide = Wide(m_Str);
  wide.replace(Clamp(pos, wide.size()), count, Wide(text.Bytes()));
  m_Str = Narrow(wide, wide.size());
  return *m_pThis;
}

// ---- CStrHelp ----

CStrHelp& CStrHelp::operator=(const char* text) {
  // Constructing a std::string from null is not allowed, so null is taken as an empty text. The
  // self reference is left alone, as it already points at this object.
  m_Str = text ? text : "";
  return *this;
}

CStrHelp& CStrHelp::operator=(const std::string& text) {
  m_Str = text;
  return *this;
}

CStrHelp& CStrHelp::operator=(const Interface& text) {
  // Copies by size, so embedded NULs are kept; a text without bytes of its own leaves this one
  // empty.
  m_Str = BytesOf(text);
  return *this;
}

// Compares all bytes, those after a NUL included, and so gives the same answer as operator!= of
// the byte layer.
bool CStrHelp::Differs(const Interface& text) const { return m_Str != BytesOf(text); }

}  // namespace ns_string
}  // namespace runtime_library
