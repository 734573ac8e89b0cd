// The ini reader against real files: defaults for what is missing, the 10,239-byte cut, integers as the
// platform reads them, the empty file name, and the ini file named after a module's path.
#include "runtime/library/cfg/cfg_help_win.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/library/file/module_path_win.h"
#include "runtime/testing/error_text.h"
#include "runtime/testing/module_copy_win.h"
#include "runtime/testing/recording_lib_log_sink.h"
#include "testing/temp_dir.h"

namespace {

using runtime_library::config::CCfgHelp;
using runtime_testing::ErrorTextBeforeLine;
using runtime_testing::LoadedCopy;
using runtime_testing::RecordingLibLogSink;

// Checks the reader from two sides: what a read returns for a given file, and which file an object
// picks from a module's path. The reads run against one ini file that the fixture writes into a
// temporary folder, with a recording sink in place to show whether a read logged anything. The
// path tests load copies of a small DLL under chosen names, because the ini name comes from where
// the module was loaded. The last test covers the null module, once inside the DLL and once in
// this program.
const char kDll[] = "runtime_ini_module_dll.dll";

class IniFile : public ::testing::Test {
 protected:
  // The 12,000-byte value is longer than the reader's buffer, and "Name" stands in both sections
  // so that a read that ignored the section would show.
  IniFile() {
    file_ = dir_.Write("settings.ini",
                       "[Main]\r\n"
                       "Name=value one\r\n"
                       "Chinese=中文值\r\n"
                       "Negative=-5\r\n"
                       "Loose= 12abc\r\n"
                       "Empty=\r\n"
                       "Quoted=\"with quotes\"\r\n"
                       "Long=" + std::string(12000, 'L') + "\r\n"
                       "[Other]\r\n"
                       "Name=other value\r\n")
                .string();
  }
  testing_support::TempDir dir_;
  std::string file_;
};

TEST_F(IniFile, ReadsValuesAndGivesDefaultsForWhatIsMissing) {
  const std::string missing_file = dir_.path().string() + "\\absent.ini";
  struct Case {
    const char* name;
    std::string file;
    const char* section;
    const char* key;
    std::string text;  // SGetString with the default "def"
    int32_t number;    // SGetInt with the default 77
  };
  // The number column separates two cases: a value that is present but has no leading digits reads
  // as 0, while an empty or missing one gives the default 77.
  const Case cases[] = {
      {"a value", file_, "Main", "Name", "value one", 0},
      {"a value in another section", file_, "Other", "Name", "other value", 0},
      {"a Chinese value", file_, "Main", "Chinese", "中文值", 0},
      {"negative integer", file_, "Main", "Negative", "-5", -5},
      {"leading digits after a space", file_, "Main", "Loose", "12abc", 12},
      {"present but empty: no integer", file_, "Main", "Empty", "", 77},
      {"quotes around a value are dropped", file_, "Main", "Quoted", "with quotes", 0},
      {"missing key", file_, "Main", "Absent", "def", 77},
      {"missing section", file_, "Absent", "Name", "def", 77},
      {"missing file", missing_file, "Main", "Name", "def", 77},
      {"null section", file_, nullptr, "Name", "def", 77},
      {"null key", file_, "Main", nullptr, "def", 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingLibLogSink sink;
    EXPECT_EQ(c.text, CCfgHelp::SGetString(c.section, c.key, "def", c.file));
    EXPECT_EQ(c.number, CCfgHelp::SGetInt(c.section, c.key, 77, c.file));
    // A missing file, section or key, or a null argument, is an ordinary outcome and must leave no
    // record.
    EXPECT_TRUE(sink.Records().empty());
  }
  // The buffer holds 10,240 bytes with the terminator, so 10,239 of the 12,000 remain.
  EXPECT_EQ(std::string(10239, 'L'), CCfgHelp::SGetString("Main", "Long", "def", file_));
}

// The two kinds of read differ on this error: strings come back empty instead of "def", integers
// still give the default. An object built with 0 has an empty file name but no unreadable module,
// so its reads go on to the static ones and fail there too, which makes four records.
TEST_F(IniFile, AnEmptyFileNameIsOneErrorRecordPerRead) {
  RecordingLibLogSink sink;
  EXPECT_EQ("", CCfgHelp::SGetString("Main", "Name", "def", ""));
  EXPECT_EQ(77, CCfgHelp::SGetInt("Main", "Name", 77, ""));
  CCfgHelp without_file(nullptr, 0);
  EXPECT_EQ("", without_file.GetFile());
  EXPECT_EQ("", without_file.GetString("Main", "Name", "def").GetValue());
  EXPECT_EQ(77, without_file.SGetInt("Main", "Name", 77));
  const auto records = sink.Records();
  ASSERT_EQ(4u, records.size());
  const char* operations[] = {"runtime_library::config::CCfgHelp::SGetString",
                              "runtime_library::config::CCfgHelp::SGetInt",
                              "runtime_library::config::CCfgHelp::SGetString",
                              "runtime_library::config::CCfgHelp::SGetInt"};
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(0x101u, records[i].type);
    EXPECT_EQ(1, records[i].mode);
    // Only the text ahead of the line number is compared, so moving code in the reader does not
    // break the test.
    const std::string prefix = ErrorTextBeforeLine("0 >= tstrConfigFile.length()", operations[i]);
    EXPECT_EQ(prefix, records[i].text.substr(0, prefix.size()));
  }
}

TEST_F(IniFile, TheModulesIniSitsBesideIt) {
  const std::string base = dir_.path().string() + "\\";
  struct Case {
    const char* name;
    std::string dll;        // where the module is copied
    std::string load_name;  // what LoadLibrary is given (empty: the path)
    std::string ini;        // the file its CCfgHelp names
  };
  // The two folders add 182 characters to the base, which takes the full path past 200 bytes.
  const std::string long_folder = base + std::string(120, 'f') + "\\" + std::string(60, 'g') + "\\";
  // In the last row the load name ends in "." because LoadLibrary would otherwise append ".dll" to
  // a name without an extension. The only dot in the module's path is then the one in "v1.0",
  // which must not be taken for an extension.
  const Case cases[] = {
      {"extension replaced", base + "sdk\\X.dll", "", base + "sdk\\X.ini"},
      {"the last dot of the name", base + "sdk\\X.v2.dll", "", base + "sdk\\X.v2.ini"},
      {"Chinese folder and name", base + "游戏\\客服.dll", "", base + "游戏\\客服.ini"},
      {"longer than 200 bytes", long_folder + "X.dll", "", long_folder + "X.ini"},
      {"a dot in a folder is no extension", base + "v1.0\\noext", base + "v1.0\\noext.", ".ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The copy stays loaded until the end of the pass, since the constructor below asks for the
    // path of a live module.
    LoadedCopy copy(kDll, c.dll, c.load_name);
    ASSERT_NE(nullptr, copy.module());
    const CCfgHelp cfg(copy.module(), 1);
    EXPECT_EQ(c.ini, cfg.GetFile());
  }
}

TEST_F(IniFile, TheLibrarysOwnModuleNamesTheIniWhenNoneIsGiven) {
  const std::string folder = dir_.path().string() + "\\" + std::string(190, 'p') + "\\";
  LoadedCopy copy(kDll, folder + "客服.dll");
  ASSERT_NE(nullptr, copy.module());
  ASSERT_TRUE(runtime_testing::WriteFileBytes(folder + "客服.ini", "[Sec]\r\nKey=from the module's ini\r\n"));

  // The DLL's own copy of the library finds its module from its code.
  typedef void (*Probe)(const char*, const char*, char*, int, char*, int);
  // The detour through a plain void function pointer avoids the warning some compilers give for a
  // direct cast between unlike function types.
  const Probe probe =
      reinterpret_cast<Probe>(reinterpret_cast<void (*)()>(GetProcAddress(copy.module(), "ProbeOwnIni")));
  ASSERT_NE(nullptr, probe);
  char file[1024] = {};
  char value[1024] = {};
  probe("Sec", "Key", file, sizeof(file), value, sizeof(value));
  EXPECT_EQ(folder + "客服.ini", std::string(file));
  EXPECT_EQ("from the module's ini", std::string(value));

  // This program's copy takes the module its entry routine would record.
  runtime_library::ns_file::SetLibraryModule(copy.module());
  // The path is resolved once, in the constructor. The recorded module can therefore be reset on
  // the next line, which keeps it from later tests, and the reads below still use the copy's ini.
  CCfgHelp cfg(nullptr, 1);
  runtime_library::ns_file::SetLibraryModule(nullptr);
  EXPECT_EQ(folder + "客服.ini", cfg.GetFile());
  EXPECT_EQ("from the module's ini", cfg.GetString("Sec", "Key", "def").GetValue());
  EXPECT_EQ(5, cfg.SGetInt("Sec", "Missing", 5));
  EXPECT_EQ("def", cfg.SGetString("Sec", "Missing", "def"));
}

}  // namespace
