// The standard catch blocks: which record each thrown thing becomes, in each form.
#include "runtime/core/exception/catch_block_win.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/windows_lean.h"
#include <comdef.h>

#include "runtime/core/exception/exception.h"
#include "runtime/core/exception/std_exceptions.h"
#include "runtime/testing/recording_lib_log_sink.h"

namespace {

using namespace runtime_core::ns_exception;
using runtime_testing::RecordingLibLogSink;
using runtime_testing::TraceRecord;

// What Throw can raise. kInt and kCom are the two that do not derive from std::exception, so they
// reach the COM or catch-all clauses instead of the standard one.
enum class Thrown { kReturn, kError, kLog, kDebug, kUnknown, kDerivedError, kBadAlloc, kStdText, kInt, kCom };
// The way RunForm ends its operation: the first three call a dispatch function inside the handler,
// while kStd rethrows to the RUNTIME_CATCH_STD clause around it.
enum class Form { kFirst, kThread, kSocket, kStd };

[[noreturn]] void Throw(Thrown what) {
  // A local subclass, used to check that a type the dispatchers do not name is still logged with
  // its base's record type and its own text.
  class DerivedError : public ExceptionError {
   public:
    DerivedError() : ExceptionError("derived") {}
  };
  switch (what) {
    case Thrown::kReturn: throw ExceptionReturn();
    case Thrown::kError: throw ExceptionError("error text");
    case Thrown::kLog: throw ExceptionLog("log text");
    case Thrown::kDebug: throw ExceptionDebug("debug text");
    case Thrown::kUnknown: throw ExceptionUnknown("unknown text");
    case Thrown::kDerivedError: throw DerivedError();
    case Thrown::kBadAlloc: throw BadAlloc("bad allocation");
    case Thrown::kStdText: throw std::runtime_error("runtime text");
    case Thrown::kInt: throw 7;
    case Thrown::kCom: throw _com_error(E_FAIL);
  }
  // Reached only by a value outside the enumerators; without it the function could return despite
  // [[noreturn]].
  throw 0;
}

// Throws inside an operation that ends with the given form; the last errors are set just before. The ini
// reader's form passes anything but a standard exception on; it is dropped here.
std::vector<TraceRecord> RunForm(Form form, Thrown what, DWORD last_error = 0, int socket_error = 0) {
  RecordingLibLogSink sink;
  try {
    try {
      // Set even when 0, so that an error left by an earlier case cannot add a record. The socket
      // error follows only when nonzero, so a plain 0 cannot wipe last_error where Windows keeps
      // both in one per-thread value.
      SetLastError(last_error);
      if (socket_error) WSASetLastError(socket_error);
      Throw(what);
    } catch (...) {
      // The dispatchers find the exception with a bare rethrow, so they must be called while this
      // handler is still active.
      switch (form) {
        case Form::kFirst: DispatchCaughtException("ns::Op", 77); break;
        case Form::kThread: DispatchCaughtThreadException("ns::Op", 77); break;
        case Form::kSocket: DispatchCaughtSocketException("ns::Op", 77); break;
        case Form::kStd: throw;
      }
    }
  }
  RUNTIME_CATCH_STD()
  catch (...) {
  }
  return sink.Records();
}

struct Want {
  uint32_t type;
  std::string text;
};

void ExpectRecords(const std::vector<Want>& want, const std::vector<TraceRecord>& got) {
  // A wrong count leaves the helper here, before the loop could index past the end of got.
  ASSERT_EQ(want.size(), got.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(want[i].type, got[i].type) << "record " << i;
    EXPECT_EQ(want[i].text, got[i].text) << "record " << i;
    EXPECT_EQ(1, got[i].mode) << "record " << i;
  }
}

struct KindCase {
  const char* name;
  Thrown what;
  std::vector<Want> first;   // first form
  std::vector<Want> thread;  // thread-body and socket forms (no errors set)
};

TEST(CatchBlock, WritesOneRecordOfEachKind) {
  const KindCase cases[] = {
      {"ExceptionReturn logs nothing", Thrown::kReturn, {}, {}},
      {"ExceptionError", Thrown::kError, {{0x101, "error text"}}, {{0x101, "error text"}}},
      {"ExceptionLog", Thrown::kLog, {{0x401, "log text"}}, {{0x401, "log text"}}},
      {"ExceptionDebug", Thrown::kDebug, {{0x201, "debug text"}}, {{0x201, "debug text"}}},
      {"ExceptionUnknown", Thrown::kUnknown, {{0x2001, "unknown text"}}, {{0x2001, "unknown text"}}},
      {"a class derived from ExceptionError: typed in the first form, by exact type in the others",
       Thrown::kDerivedError, {{0x101, "derived"}}, {{0x101, "derived"}}},
      {"std::bad_alloc logs its what()", Thrown::kBadAlloc, {{0x101, "bad allocation"}}, {{0x101, "bad allocation"}}},
      {"another standard exception", Thrown::kStdText, {{0x101, "runtime text"}}, {{0x101, "runtime text"}}},
      {"anything else with no last error vanishes", Thrown::kInt, {}, {}},
  };
  // Both last errors are 0 in these runs. The thread and socket forms therefore write no socket
  // record, and the int meets a zero code, for which nothing is logged.
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    {
      SCOPED_TRACE("first form");
      ExpectRecords(c.first, RunForm(Form::kFirst, c.what));
    }
    {
      SCOPED_TRACE("thread-body form");
      ExpectRecords(c.thread, RunForm(Form::kThread, c.what));
    }
    {
      SCOPED_TRACE("socket form");
      ExpectRecords(c.thread, RunForm(Form::kSocket, c.what));
    }
  }
}

// Builds the expected system text without calling SystemMessage. 0x409 is the US English language
// id that SystemMessage composes with MAKELANGID, so both ask for the same wording; a failed
// lookup gives an empty string.
std::string SystemText(DWORD code) {
  char buffer[512] = {};
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0x409,
                                 buffer, sizeof(buffer), nullptr);
  return std::string(buffer, n);
}

// "：" is the full-width colon, GBK A3 BA.
const std::string kColon = "\xa3\xba";

TEST(CatchBlock, ReportsTheLastErrorOfAnythingElse) {
  const std::string want = "GetLastError{5}" + kColon + SystemText(5) + " [FUNCTIONS: ns::Op] [LINE: 77]";
  // Without a system text for code 5, the comparison below would no longer show that the message
  // is included.
  ASSERT_FALSE(SystemText(5).empty());
  // kStd is left out because it passes an int on and writes nothing.
  for (Form form : {Form::kFirst, Form::kThread, Form::kSocket}) {
    SCOPED_TRACE(static_cast<int>(form));
    ExpectRecords({{0x101, want}}, RunForm(form, Thrown::kInt, ERROR_ACCESS_DENIED));
  }
}

TEST(CatchBlock, ThreadAndSocketFormsReportTheSocketErrorFirst) {
  const std::string wsa =
      "WSAErrorCode:[10054]" + kColon + SystemText(10054) + " [FUNCTIONS: ns::Op] [LINE: 77]";
  for (Form form : {Form::kThread, Form::kSocket}) {
    SCOPED_TRACE(static_cast<int>(form));
    // The standard-exception clause reports the socket error before it dispatches the exception,
    // so one throw gives two records in this order.
    ExpectRecords({{0x101, wsa}, {0x101, "error text"}}, RunForm(form, Thrown::kError, 0, WSAECONNRESET));
  }
  SCOPED_TRACE("the first form has no socket step");
  ExpectRecords({{0x101, "error text"}}, RunForm(Form::kFirst, Thrown::kError, 0, WSAECONNRESET));
}

TEST(CatchBlock, ThreadFormWritesTheComText) {
  // The temporary _com_error lives to the end of this statement, long enough for the string to
  // copy its message.
  const std::string message = _com_error(E_FAIL).ErrorMessage();
  // "COM错误--[错误原因： 0x80004005---%s] [FUNCTIONS：ns::Op ] [LINE：77]"
  const std::string want = "COM\xb4\xed\xce\xf3--[\xb4\xed\xce\xf3\xd4\xad\xd2\xf2" + kColon + " 0x80004005---" + message +
                           "] [FUNCTIONS" + kColon + "ns::Op ] [LINE" + kColon + "77]";
  ExpectRecords({{0x101, want}}, RunForm(Form::kThread, Thrown::kCom));
  SCOPED_TRACE("the socket form has no COM clause: its catch-all sees no last error");
  // RunForm set the last error to 0, so the COM error, treated here as anything else, leaves no
  // record.
  ExpectRecords({}, RunForm(Form::kSocket, Thrown::kCom));
}

TEST(CatchBlock, IniFormCatchesOnlyStandardExceptions) {
  ExpectRecords({{0x101, "error text"}}, RunForm(Form::kStd, Thrown::kError));
  ExpectRecords({}, RunForm(Form::kStd, Thrown::kReturn));
  ExpectRecords({{0x101, "runtime text"}}, RunForm(Form::kStd, Thrown::kStdText));
  // RunForm drops whatever RUNTIME_CATCH_STD lets through, so passing on needs its own nested try,
  // where the outer handler sets the flag.
  bool passed_on = false;
  try {
    try {
      throw 7;
    }
    RUNTIME_CATCH_STD()
  } catch (int) {
    passed_on = true;
  }
  EXPECT_TRUE(passed_on);
}

TEST(CatchBlock, AnOperationReturnsItsFailureResultAfterTheBlock) {
  RecordingLibLogSink sink;
  const auto operation = []() -> int {
    // The failure result is set before the try. The throw skips the assignment of 1, the catch
    // block ends normally, and control falls through to the return with -1 still in place.
    int result = -1;
    try {
      throw ExceptionReturn();
      result = 1;
    }
    RUNTIME_CATCH_ALL("ns::Operation")
    return result;
  };
  EXPECT_EQ(-1, operation());
  EXPECT_TRUE(sink.Records().empty());
}

}  // namespace
