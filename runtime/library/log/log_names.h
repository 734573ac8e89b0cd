// The fixed names of the log service's last-resort record: the current user's registry key and its two
// values.
#pragma once

namespace runtime_library {
namespace ns_log {

constexpr char kLastResortKey[] = "OstrivelError";                // under HKEY_CURRENT_USER
constexpr char kLastResortFileWrite[] = "CFileIO_This::Write";    // a failure of a log file's write
constexpr char kLastResortWriteLine[] = "CLogHelp::WriteLine";    // a failure anywhere else

}  // namespace ns_log
}  // namespace runtime_library
