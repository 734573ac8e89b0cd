// Owners for COM references, BSTRs and VARIANTs, and the ANSI <-> UTF-16 conversions at the COM edge. Shared by
// the web control, the login client's dialogs and its XML loader.
// Threads: none of their own; each object is used on one thread at a time, like the interfaces it holds.
// Ownership: each owner holds exactly one reference (or one string, one variant) and gives it back when it is
// destroyed, reset or overwritten; Take() hands it to the caller instead.
#pragma once

#include <string>

#include "common/windows_lean.h"
#include <oleauto.h>

namespace util {

// Holds one reference to a COM object and releases it when destroyed.
template <typename T>
class ComRef {
 public:
  ComRef() = default;
  explicit ComRef(T* adopted) : p_(adopted) {}
  ~ComRef() { Reset(); }
  ComRef(ComRef&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  ComRef& operator=(ComRef&& other) noexcept {
    if (this != &other) {
      Reset();
      p_ = other.p_;
      other.p_ = nullptr;
    }
    return *this;
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;

  // A new reference to a pointer the caller keeps (null gives an empty owner).
  static ComRef Share(T* borrowed) {
    if (borrowed) borrowed->AddRef();
    return ComRef(borrowed);
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For an out-parameter: releases what is held and hands out the slot for the new reference.
  T** Receive() {
    Reset();
    return &p_;
  }
  // Hands the reference to the caller, who must release it; holds nothing afterwards.
  T* Take() {
    T* p = p_;
    p_ = nullptr;
    return p;
  }
  void Reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }

  // The object asked for another of its interfaces; empty when it has none (or nothing is held).
  template <typename Q>
  ComRef<Q> Query() const {
    ComRef<Q> other;
    if (p_) p_->QueryInterface(__uuidof(Q), reinterpret_cast<void**>(other.Receive()));
    return other;
  }

 private:
  T* p_ = nullptr;
};

// Another interface of a borrowed object; empty for null or when it has none.
template <typename Q, typename T>
ComRef<Q> QueryFrom(T* borrowed) {
  ComRef<Q> other;
  if (borrowed) borrowed->QueryInterface(__uuidof(Q), reinterpret_cast<void**>(other.Receive()));
  return other;
}

class ScopedBstr {
 public:
  ScopedBstr() = default;
  explicit ScopedBstr(const std::wstring& text)
      : bstr_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~ScopedBstr() { SysFreeString(bstr_); }
  ScopedBstr(const ScopedBstr&) = delete;
  ScopedBstr& operator=(const ScopedBstr&) = delete;

  BSTR get() const { return bstr_; }
  BSTR* Receive() {
    SysFreeString(bstr_);
    bstr_ = nullptr;
    return &bstr_;
  }
  // Hands the string to the caller, who frees it with SysFreeString.
  BSTR Take() {
    BSTR b = bstr_;
    bstr_ = nullptr;
    return b;
  }

 private:
  BSTR bstr_ = nullptr;
};

class ScopedVariant {
 public:
  ScopedVariant() { VariantInit(&v_); }
  ~ScopedVariant() { VariantClear(&v_); }
  ScopedVariant(const ScopedVariant&) = delete;
  ScopedVariant& operator=(const ScopedVariant&) = delete;

  VARIANT* get() { return &v_; }
  const VARIANT& value() const { return v_; }
  // Clears what is held and holds a copy of `text` as a BSTR (VT_EMPTY when it cannot be allocated).
  void SetBstr(const std::wstring& text) {
    VariantClear(&v_);
    v_.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (v_.bstrVal) v_.vt = VT_BSTR;
  }
  void SetInt(LONG value) {
    VariantClear(&v_);
    v_.vt = VT_I4;
    v_.lVal = value;
  }

 private:
  VARIANT v_;
};

// Conversions through the ANSI code page; characters it lacks become its default character.
std::wstring AnsiToWide(const std::string& text);
std::string WideToAnsi(const wchar_t* text, size_t length);
inline std::string BstrToAnsi(BSTR text) { return text ? WideToAnsi(text, SysStringLen(text)) : std::string(); }
// Null reads as empty.
inline std::wstring AnsiToWide(const char* text) { return text ? AnsiToWide(std::string(text)) : std::wstring(); }

}  // namespace util
