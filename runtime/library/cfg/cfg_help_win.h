// Reads values from an ini-format file through the platform's private-profile functions; usually the
// library's own file: its module path with the extension replaced by ".ini" (C:\Game\X.dll reads
// C:\Game\X.ini). It only reads.
#pragma once

#include <cstdint>
#include <string>

#include "common/windows_lean.h"

namespace runtime_library {
namespace config {

// A missing file, section or key gives the default; so does a null section or key (the platform would
// list the names instead). An empty file name is an error: the static reads write one error record and
// give "" (strings) or the default (integers).
// Threads: the static reads keep no state and run on any thread; an object is used by one thread at a time.
class CCfgHelp {
 public:
  // With `useModuleIni` non-zero the file is `module`'s path up to (not including) the last "." of its file
  // name, followed by ".ini" (a file name without "." gives ".ini", which the platform looks up in the
  // Windows folder); a null module is the library's own (module_path_win.h). A
  // module path that cannot be read whole gives no file at all: the object's reads then give their
  // defaults, never another file's values. With `useModuleIni` 0 the file stays empty.
  CCfgHelp(HMODULE module, int useModuleIni);
  ~CCfgHelp();

  // Remembers section and key and reads the value (the default when missing) for GetValue.
  CCfgHelp& GetString(const std::string& section, const std::string& key, const std::string& defaultValue);
  std::string GetValue() const;

  // The reads below with the object's file.
  std::string SGetString(const char* section, const char* key, const std::string& defaultValue) const;
  int32_t SGetInt(const char* section, const char* key, int32_t defaultValue) const;

  // The value read into a 10,240-byte buffer: at most 10,239 bytes.
  static std::string SGetString(const char* section, const char* key, const std::string& defaultValue,
                                const std::string& file);
  // The value as the platform reads integers (leading digits, an optional sign).
  static int32_t SGetInt(const char* section, const char* key, int32_t defaultValue, const std::string& file);

  const std::string& GetFile() const { return m_tstrFile; }

 private:
  std::string m_tstrFile;
  std::string m_tstrSection;
  std::string m_tstrKey;
  std::string m_tstrValue;
  bool m_bNoModuleFile = false;  // the module's path could not be read: every read gives its default
};

// `module`'s path up to (not including) the last "." of its file name; empty when the file name has none or
// the path cannot be read whole (`readWhole` says which).
std::string ModulePathWithoutExtension(HMODULE module, bool* readWhole);

}  // namespace config
}  // namespace runtime_library
