// Module paths the runtime library derives its files from: its own module (whose path names the ini file)
// and the folder of the host process's executable (where the log folder and the fallback log file lie).
#pragma once

#include <string>

#include "common/windows_lean.h"

namespace runtime_library {
namespace ns_file {

// Records the library's own module; the SDK library's entry routine calls it for every reason. Null
// forgets the recorded module. Threads: any.
void SetLibraryModule(HMODULE module);

// The recorded module; until one is recorded, the module that holds this code (the SDK library itself,
// or a program that links the runtime library statically, such as a test).
HMODULE GetLibraryModule();

// The full path of `module`'s file (null: the host executable), read into a buffer grown until it fits
// (the platform leaves a cut path unterminated); empty when the path cannot be read or does not fit even
// the longest path the platform allows.
std::string GetModuleFullPath(HMODULE module);

// The folder of the host executable's path, up to and including its last "\" (a GBK trail byte is never
// taken for one); empty when the path cannot be read. Tests redirect it with SetHostExecutableFolder (an
// empty folder restores the real one). Threads: any.
std::string GetHostExecutableFolder();
void SetHostExecutableFolder(const std::string& folder);

// The part of a path up to and including its last "\" that is not a GBK trail byte; empty without one.
std::string FolderOfPath(const std::string& path);

}  // namespace ns_file
}  // namespace runtime_library
