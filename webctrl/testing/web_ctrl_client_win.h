// The web control as a host outside this project sees it: the library loaded by file name, its export and
// every slot of IZRWebCtrl and IZRWebDocument called through raw vtable indices from the slot lists written
// here (never from the library's header), each call checked for a balanced stack, and an event sink whose
// slot order is written here too.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/windows_lean.h"
#include <oaidl.h>

namespace webctrl_testing {

// Calls `fn` with `args` pushed as 32-bit stack arguments (first argument last pushed) and `self` in ECX
// (the object of a member call; null for a standard call) and stores in *imbalance how many bytes the callee
// left on the stack (0 for a callee that cleans exactly its arguments, negative when it removed too many).
// Returns EAX.
extern "C" uint32_t __cdecl MeasuredThisCall(const void* fn, const void* self, const uint32_t* args, uint32_t count,
                                             int32_t* imbalance);
inline uint32_t MeasuredCall(const void* fn, const uint32_t* args, uint32_t count, int32_t* imbalance) {
  return MeasuredThisCall(fn, nullptr, args, count, imbalance);
}

// IZRWebCtrl, slot by slot.
enum CtrlSlot : int {
  kDestroy = 0, kShow = 1, kHide = 2, kIsVisible = 3, kMove = 4, kNavigate = 5, kGoBack = 6, kGoForward = 7,
  kStop = 8, kRefresh = 9, kIsBusy = 10, kGetSilent = 11, kSetSilent = 12, kGetOffline = 13, kSetOffline = 14,
  kSetUserData = 15, kGetUserData = 16, kSetEventSink = 17, kGetBrowser = 18, kGetFrameDocument = 19,
  kGetDocument = 20,
};
// IZRWebDocument, slot by slot.
enum DocSlot : int {
  kGetTitle = 0, kGetFrameCount = 1, kFindFrameByTitle = 2, kGetFrame = 3, kGetElementHtml = 4,
  kSetElementText = 5, kGetElementAttribute = 6, kSetElementAttribute = 7, kInstallUIHandler = 8,
  kFreeString = 9, kRelease = 10,
};

// One slot call on `object`: the object first, then `args`; a gtest failure names the slot when the stack
// is not balanced.
uint32_t CallSlot(void* object, int slot, std::initializer_list<uint32_t> args = {});

template <typename T>
uint32_t Arg(T* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
inline uint32_t Arg(int v) { return static_cast<uint32_t>(v); }
inline bool Bool(uint32_t eax) { return (eax & 0xFF) != 0; }
template <typename T>
T* Ptr(uint32_t eax) { return reinterpret_cast<T*>(static_cast<uintptr_t>(eax)); }

// A document view, used through its slots.
class Doc {
 public:
  explicit Doc(void* view) : p_(view) {}
  void* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // A returned text as bytes (freed through the view); "(null)" for a null result.
  std::string Title();
  int FrameCount() { return static_cast<int>(CallSlot(p_, kGetFrameCount)); }
  Doc FindFrameByTitle(const char* title) { return Doc(Ptr<void>(CallSlot(p_, kFindFrameByTitle, {Arg(title)}))); }
  Doc Frame(int index) { return Doc(Ptr<void>(CallSlot(p_, kGetFrame, {Arg(index)}))); }
  std::string ElementHtml(const char* id);
  void SetElementText(const char* id, const char* text) { CallSlot(p_, kSetElementText, {Arg(id), Arg(text)}); }
  bool GetAttribute(const char* id, const char* name, VARIANT* out) {
    return Bool(CallSlot(p_, kGetElementAttribute, {Arg(id), Arg(name), Arg(out)}));
  }
  bool SetAttribute(const char* id, const char* name, const VARIANT* value) {
    return Bool(CallSlot(p_, kSetElementAttribute, {Arg(id), Arg(name), Arg(value)}));
  }
  HRESULT InstallUIHandler() { return static_cast<HRESULT>(CallSlot(p_, kInstallUIHandler)); }
  void Release() {
    if (p_) CallSlot(p_, kRelease);
    p_ = nullptr;
  }

 private:
  std::string Text(uint32_t eax);
  void* p_;
};

// A control, used through its slots.
class Ctrl {
 public:
  explicit Ctrl(void* control) : p_(control) {}
  void* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void Destroy() {
    if (p_) CallSlot(p_, kDestroy);
    p_ = nullptr;
  }
  void Show() { CallSlot(p_, kShow); }
  void Hide() { CallSlot(p_, kHide); }
  bool IsVisible() { return Bool(CallSlot(p_, kIsVisible)); }
  void Move(int x, int y, int w, int h) { CallSlot(p_, kMove, {Arg(x), Arg(y), Arg(w), Arg(h)}); }
  void Navigate(const char* url) { CallSlot(p_, kNavigate, {Arg(url)}); }
  void GoBack() { CallSlot(p_, kGoBack); }
  void GoForward() { CallSlot(p_, kGoForward); }
  void Stop() { CallSlot(p_, kStop); }
  void Refresh() { CallSlot(p_, kRefresh); }
  bool IsBusy() { return Bool(CallSlot(p_, kIsBusy)); }
  bool GetSilent() { return Bool(CallSlot(p_, kGetSilent)); }
  void SetSilent(bool v) { CallSlot(p_, kSetSilent, {v ? 1u : 0u}); }
  bool GetOffline() { return Bool(CallSlot(p_, kGetOffline)); }
  void SetOffline(bool v) { CallSlot(p_, kSetOffline, {v ? 1u : 0u}); }
  void SetUserData(int v) { CallSlot(p_, kSetUserData, {Arg(v)}); }
  int GetUserData() { return static_cast<int>(CallSlot(p_, kGetUserData)); }
  void SetEventSink(void* sink) { CallSlot(p_, kSetEventSink, {Arg(sink)}); }
  void* GetBrowser() { return Ptr<void>(CallSlot(p_, kGetBrowser)); }
  Doc GetFrameDocument(IDispatch* frame) { return Doc(Ptr<void>(CallSlot(p_, kGetFrameDocument, {Arg(frame)}))); }
  Doc GetDocument() { return Doc(Ptr<void>(CallSlot(p_, kGetDocument))); }

 private:
  void* p_;
};

// The event sink a host implements: four standard-call slots in this order, each recording what it got.
struct RecordedEvent {
  int slot;
  void* control;
  IDispatch* frame;
  std::string url;
  int status;
  bool cancel_in;
};
class TestSink {
 public:
  std::vector<RecordedEvent> events;
  // Throws from every slot, the way a host of another compiler does (a structured exception).
  bool throw_in_calls = false;
  bool set_cancel = false;
  // Destroyed from inside the next event of this slot (-1: never).
  int destroy_on_slot = -1;

  virtual void __stdcall OnBeforeNavigate2(void* control, IDispatch* frame, const char* url);    // 0
  virtual void __stdcall OnDocumentComplete(void* control, IDispatch* frame, const char* url);   // 1
  virtual void __stdcall OnNavigateComplete2(void* control, IDispatch* frame, const char* url);  // 2
  virtual void __stdcall OnNavigateError(void* control, IDispatch* frame, const char* url, int status,
                                         bool* cancel);                                          // 3

 private:
  void Record(int slot, void* control, IDispatch* frame, const char* url, int status, bool cancel_in);
};

// The library loaded from the test's folder for the length of a scope.
class LoadedWebCtrl {
 public:
  LoadedWebCtrl();
  ~LoadedWebCtrl();
  LoadedWebCtrl(const LoadedWebCtrl&) = delete;
  LoadedWebCtrl& operator=(const LoadedWebCtrl&) = delete;

  HMODULE module() const { return module_; }
  const void* create() const { return create_; }
  // ZRCreateWebCtrl with six stack arguments; required null passes no version.
  Ctrl Create(const uint16_t* required, HWND parent, int x, int y, int w, int h);
  void Free();

 private:
  HMODULE module_ = nullptr;
  const void* create_ = nullptr;
};

// The structured-exception code under which the common C++ runtime of Windows programs throws.
inline constexpr DWORD kCppExceptionCode = 0xE06D7363;

inline constexpr char kLibraryFile[] = "ZRWebCtrlZRWQ.dll";
inline constexpr uint16_t kRequiredVersion[4] = {0, 3, 0, 1};

}  // namespace webctrl_testing
