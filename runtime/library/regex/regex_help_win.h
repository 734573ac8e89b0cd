// The runtime library's regular-expression class: a pattern and a subject text, matched on demand by the
// search of regex_search.h. Windows only because its list form fills the library's thread-safe vector.
#pragma once

#include <string>
#include <vector>

#include "runtime/library/regex/regex_search.h"
#include "runtime/library/string/str_help.h"
#include "runtime/std/threadsafe_container/vector_ex_win.h"

namespace ATL {
// Names the narrow character kind of the expressions (the class template's argument); no members needed.
class CAtlRECharTraitsMB {
 public:
  typedef char RECHARTYPE;
};
}  // namespace ATL

namespace runtime_library {
namespace regexp {

typedef runtime_std::threadsafe_container::VectorEx<ns_string::CStrHelp> MatchList;

// Slots in declaration order. Groups are the pattern's captured groups, counted from 0; the whole match is
// not one of them. Threads: an object belongs to one thread (the list it fills may be shared).
class IRegex {
 public:
  virtual bool IsMatch() = 0;                                                      // 0
  virtual ns_string::CStrHelp GetMatch(unsigned index, int* position = nullptr) = 0;  // 1
  virtual void GetMatchs(MatchList& out) = 0;                                      // 2
  virtual int GetMatchCount() = 0;                                                 // 3: 0 in every class
  virtual ~IRegex() {}                                                             // 4
};

// Holds the pattern and the subject; every operation a stub (false, empty, nothing, 0).
class CRegexFake : public IRegex {
 public:
  CRegexFake() {}
  CRegexFake(const ns_string::CStrHelp& pattern, const ns_string::CStrHelp& subject)
      : m_strPattern(pattern), m_strSubject(subject) {}

  bool IsMatch() override { return false; }
  ns_string::CStrHelp GetMatch(unsigned, int* = nullptr) override { return ns_string::CStrHelp(); }
  void GetMatchs(MatchList&) override {}
  int GetMatchCount() override { return 0; }

 protected:
  ns_string::CStrHelp m_strPattern;
  ns_string::CStrHelp m_strSubject;
};

// - IsMatch compiles the pattern afresh and searches the subject anywhere; a match keeps the group count
//   and texts, no match keeps what an earlier match kept. A pattern that does not compile is one error
//   record ("REPARSE_ERROR_OK != RegExp.Parse") and false.
// - GetMatch(index, position) runs IsMatch first while nothing has matched; for an index below the group
//   count it gives that group's text and, when `position` is not null, the byte offset of the text's first
//   occurrence in the subject (which need not be where the group matched). Otherwise empty, `position`
//   untouched.
// - GetMatchs appends GetMatch(i) of every group in order.
template <class CharTraits>
class CRegexATL : public CRegexFake {
 public:
  CRegexATL() {}
  CRegexATL(const ns_string::CStrHelp& pattern, const ns_string::CStrHelp& subject)
      : CRegexFake(pattern, subject) {}

  bool IsMatch() override {
    std::vector<std::string> groups;
    if (!SearchPattern(m_strPattern.Bytes(), m_strSubject.Bytes(), &groups)) return false;
    m_vecGroups.swap(groups);
    m_iGroupCount = static_cast<int>(m_vecGroups.size());
    return true;
  }

  ns_string::CStrHelp GetMatch(unsigned index, int* position = nullptr) override {
    if (m_iGroupCount < 0) IsMatch();
    if (m_iGroupCount <= 0 || index >= static_cast<unsigned>(m_iGroupCount)) return ns_string::CStrHelp();
    const ns_string::CStrHelp text(m_vecGroups[index]);
    if (position) *position = m_strSubject.Find(text, 0);
    return text;
  }

  void GetMatchs(MatchList& out) override {
    if (m_iGroupCount < 0) IsMatch();
    for (int i = 0; i < m_iGroupCount; ++i) out.push_back(GetMatch(static_cast<unsigned>(i)));
  }

 protected:
  std::vector<std::string> m_vecGroups;  // the texts of the last match's groups
  int m_iGroupCount = -1;                // of the last match; -1 before any
};

// Built from a pattern and a subject text, in that order.
class CRegexHelp : public CRegexATL<ATL::CAtlRECharTraitsMB> {
 public:
  CRegexHelp(const ns_string::CStrHelp& pattern, const ns_string::CStrHelp& subject)
      : CRegexATL<ATL::CAtlRECharTraitsMB>(pattern, subject) {}
};

}  // namespace regexp
}  // namespace runtime_library
