// "Oauth.xml" read through the real XML DOM over COM: the file forms the module accepts and refuses.
#include "login/config/service_cfg.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "common/windows_lean.h"
#include <objbase.h>

#include "login/testing/channel_cfg_print.h"
#include "login/veldra_config.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::ScopedCurrentDir;
using testing_support::TempDir;
using Veldra::ChannelCfg;
using Veldra::CServiceCfg;

// A complete channel: name, client_id = id, the two addresses made from the name, then `extra` inside.
std::string ChannelXml(const std::string& name, const std::string& id, const std::string& extra = "") {
  // The arguments go in unescaped, so a caller can pass markup as well as text: "&e;" or a CDATA
  // section as the id, a comment or further elements as `extra`.
  return "<channel name=\"" + name + "\"><client_id>" + id + "</client_id><login_url>http://login.test/" + name +
         "</login_url><redirect_url>http://back.test/" + name + "</redirect_url>" + extra + "</channel>";
}

// Must build the same two addresses as ChannelXml, or every comparison fails. The secret comes
// before plt here, so a channel with plt alone needs an empty third argument, as in Expected("a",
// "1", "", "p").
ChannelCfg Expected(const std::string& name, const std::string& id, const std::string& secret = "",
                    const std::string& plt = "") {
  return ChannelCfg{name, id, "http://login.test/" + name, "http://back.test/" + name, secret, plt};
}

// Returns the values in the order of their keys, so expected lists are sorted by name. The name
// compared is the one inside the value, which shows that it survived the move into the map.
std::vector<ChannelCfg> Stored(const CServiceCfg& cfg) {
  std::vector<ChannelCfg> out;
  for (const auto& entry : cfg.Channels()) out.push_back(entry.second);
  return out;
}

class ChannelFile : public ::testing::Test {
 protected:
  // COM stands on the test's thread for the whole body, so Load runs here inside an existing
  // apartment; a thread without COM is covered by ChannelFileApartments.
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
  void TearDown() override { CoUninitialize(); }

  // Writes `content` as "Oauth.xml" in a fresh folder and loads it.
  bool LoadFile(const std::string& content, CServiceCfg* cfg) {
    // The string is kept in a local because Load is given a bare pointer into it.
    const std::string path = dir_.Write(Veldra::config::kChannelFileName, content).string();
    return cfg->Load(path.c_str());
  }

  // The framework builds a new fixture for each test, so tests do not share a folder, while the
  // cases of one table write the same file name in the same folder.
  TempDir dir_;
};

// `channels` is what must be stored after the load whatever `loads` says: a file can fail and
// still leave the channels read before the bad spot.
struct FileCase {
  const char* name;
  std::string content;
  bool loads;
  std::vector<ChannelCfg> channels;
};

TEST_F(ChannelFile, ReadsTheChannelsOfEachFileForm) {
  const std::string two = ChannelXml("a", "1") + ChannelXml("b", "2");
  const std::string huge_name(1 << 20, 'n');
  const std::string huge_value(1 << 20, 'v');
  // The root must be the very first node: a declaration, comment or document type ahead of it is
  // well-formed XML and still gives false. The indented case loads only because whitespace between
  // elements yields no text nodes, which Parse would refuse. The non-ASCII case expects the
  // literals' own bytes, so the ANSI code page must agree with the character set they are compiled
  // in. The truncated file ends after 60 characters, at "http" in the first login_url. The non-XML
  // string has an explicit length because it begins with a zero byte.
  const FileCase cases[] = {
      {"every value, indented over several lines",
       "<config>\r\n  <channel name=\"sina\">\r\n    <client_id>id1</client_id>\r\n"
       "    <login_url>http://login.test/?a=1&amp;b=2</login_url>\r\n"
       "    <redirect_url>http://back.test/ok</redirect_url>\r\n    <plt>pc</plt>\r\n"
       "    <client_id_secret>s3cret</client_id_secret>\r\n  </channel>\r\n</config>\r\n",
       true,
       {ChannelCfg{"sina", "id1", "http://login.test/?a=1&b=2", "http://back.test/ok", "s3cret", "pc"}}},
      {"root of any name and names in any case",
       "<Whatever><CHANNEL name=\"x\"><Client_ID>1</Client_ID><LOGIN_URL>http://login.test/x</LOGIN_URL>"
       "<Redirect_Url>http://back.test/x</Redirect_Url></CHANNEL></Whatever>",
       true, {Expected("x", "1")}},
      {"UTF-8 text arrives in the ANSI code page",
       "<r>" + ChannelXml("\xe4\xb8\xad\xe6\x96\x87", "\xe6\xb5\x8b") + "</r>", true,
       {ChannelCfg{"中文", "测", "http://login.test/中文", "http://back.test/中文", "", ""}}},
      {"XML declaration first: no channels", "<?xml version=\"1.0\"?><r>" + two + "</r>", false, {}},
      {"comment ahead of the root: no channels", "<!-- channels --><r>" + two + "</r>", false, {}},
      {"document type ahead of the root: no channels",
       "<!DOCTYPE r [<!ENTITY e \"1\">]><r>" + ChannelXml("a", "&e;") + "</r>", false, {}},
      {"two channels of one name: the last wins", "<r>" + ChannelXml("sina", "first") + ChannelXml("sina", "second") +
       "</r>", true, {Expected("sina", "second")}},
      {"channel without redirect_url is skipped",
       "<r><channel name=\"a\"><client_id>1</client_id><login_url>http://login.test/a</login_url>"
       "<plt>p</plt><client_id_secret>s</client_id_secret></channel>" + ChannelXml("b", "2") + "</r>",
       true, {Expected("b", "2")}},
      {"channel without client_id_secret is kept with an empty secret",
       "<r>" + ChannelXml("a", "1", "<plt>p</plt>") + ChannelXml("b", "2", "<client_id_secret>s</client_id_secret>") +
       "</r>", true, {Expected("a", "1", "", "p"), Expected("b", "2", "s")}},
      {"comment between channels is passed over", "<r>" + ChannelXml("a", "1") + "<!-- next -->" +
       ChannelXml("b", "2") + "</r>", true, {Expected("a", "1"), Expected("b", "2")}},
      {"other elements and text between channels are passed over", "<r>" + ChannelXml("a", "1") +
       "<note>n</note>text" + ChannelXml("b", "2") + "</r>", true, {Expected("a", "1"), Expected("b", "2")}},
      {"other elements ahead of the first channel are passed over", "<r><version>2</version>" + two + "</r>", true,
       {Expected("a", "1"), Expected("b", "2")}},
      {"comment ahead of the first channel fails", "<r><!-- x -->" + two + "</r>", false, {}},
      {"comment inside a channel fails there and keeps the earlier ones",
       "<r>" + ChannelXml("a", "1") + ChannelXml("b", "2", "<!-- x -->") + ChannelXml("c", "3") + "</r>", false,
       {Expected("a", "1")}},
      {"text among a channel's children fails", "<r><channel name=\"a\">loose<client_id>1</client_id>"
       "<login_url>u</login_url><redirect_url>r</redirect_url></channel></r>", false, {}},
      {"CDATA counts as text", "<r>" + ChannelXml("a", "<![CDATA[1&2]]>") + "</r>", true, {Expected("a", "1&2")}},
      {"value whose first child is not text is empty", "<r>" + ChannelXml("a", "<b>1</b>2") + "</r>", true,
       {Expected("a", "")}},
      {"channel without a name attribute", "<r><channel><client_id>1</client_id><login_url>http://login.test/"
       "</login_url><redirect_url>http://back.test/</redirect_url></channel></r>", true, {Expected("", "1")}},
      {"huge attribute and value",
       "<r><channel name=\"" + huge_name + "\"><client_id>" + huge_value + "</client_id><login_url>u</login_url>"
       "<redirect_url>r</redirect_url></channel></r>",
       true, {ChannelCfg{huge_name, huge_value, "u", "r", "", ""}}},
      {"truncated file", ("<r>" + two + "</r>").substr(0, 60), false, {}},
      {"empty file", "", false, {}},
      {"not XML", std::string("\x00\x01\xff\xfe garbage <<>>", 18), false, {}},
      {"root element only", "<r/>", true, {}},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object per case, as loading adds to the channels already stored.
    CServiceCfg cfg;
    EXPECT_EQ(c.loads, LoadFile(c.content, &cfg));
    // Also compared after a failed load: with a comment inside "b", "a" must remain, and "c" must
    // not appear.
    EXPECT_EQ(c.channels, Stored(cfg));
  }
}

TEST_F(ChannelFile, GetChannelFindsExactlyTheStoredName) {
  CServiceCfg cfg;
  ASSERT_TRUE(LoadFile("<r>" + ChannelXml("sina", "1") + "</r>", &cfg));
  // Stops the test here when the channel is missing, since the next line dereferences the
  // optional.
  ASSERT_TRUE(cfg.GetChannel("sina").has_value());
  EXPECT_EQ(Expected("sina", "1"), *cfg.GetChannel("sina"));
  // Element names match in any case, but a stored channel name does not.
  EXPECT_FALSE(cfg.GetChannel("Sina").has_value());
  EXPECT_FALSE(cfg.GetChannel("kaixin").has_value());
}

TEST_F(ChannelFile, MissingFileLoadsNothing) {
  CServiceCfg cfg;
  // A missing file, a null path and an empty path must all come back as false, with no exception
  // reaching the caller.
  EXPECT_FALSE(cfg.Load((dir_.path() / "absent.xml").string().c_str()));
  EXPECT_FALSE(cfg.Load(nullptr));
  EXPECT_FALSE(cfg.Load(""));
  EXPECT_TRUE(cfg.Channels().empty());
}

TEST_F(ChannelFile, LoadsByTheBareFileNameFromTheCurrentDirectory) {
  dir_.Write(Veldra::config::kChannelFileName, "<r>" + ChannelXml("a", "1") + "</r>");
  // Declared after the file is written and destroyed at the end of the body, while the fixture's
  // dir_ lives on: Windows does not remove a folder that is still a process's current directory.
  const ScopedCurrentDir in_dir(dir_.path());
  CServiceCfg cfg;
  EXPECT_TRUE(cfg.Load(Veldra::config::kChannelFileName));
  EXPECT_EQ(std::vector<ChannelCfg>{Expected("a", "1")}, Stored(cfg));
}

TEST_F(ChannelFile, ConfiguredClassIsTheRegisteredXmlDocument) {
  CLSID configured, registered;
  // The configured id is a string and is parsed first; the second call looks the ProgID up in the
  // registry of the machine running the test. Both must name the same class.
  ASSERT_EQ(S_OK, CLSIDFromString(Veldra::config::kXmlDomDocumentClassId, &configured));
  ASSERT_EQ(S_OK, CLSIDFromProgID(L"Microsoft.XMLDOM", &registered));
  EXPECT_TRUE(IsEqualCLSID(configured, registered));
}

// Load brings COM up and down around itself: it must leave a caller's apartment as it found it.
TEST(ChannelFileApartments, LeavesTheCallersComStateAsItWas) {
  TempDir dir;
  const std::string path =
      dir.Write(Veldra::config::kChannelFileName, "<r>" + ChannelXml("a", "1") + "</r>").string();
  // Each model gets a thread of its own, because a thread that has entered one kind of apartment
  // is refused the other until it has left the first.
  for (const DWORD model : {DWORD{COINIT_MULTITHREADED}, DWORD{COINIT_APARTMENTTHREADED}}) {
    SCOPED_TRACE(model == COINIT_MULTITHREADED ? "multithreaded" : "single-threaded");
    std::packaged_task<std::pair<bool, HRESULT>()> task([&] {
      const HRESULT first = CoInitializeEx(nullptr, model);
      CServiceCfg cfg;
      // Requires S_OK and not just success, which shows that the new thread had no COM before this
      // call.
      const bool loaded = first == S_OK && cfg.Load(path.c_str()) && cfg.GetChannel("a").has_value();
      const HRESULT again = CoInitializeEx(nullptr, model);  // S_FALSE while the apartment still stands
      // S_FALSE is a success too and adds to the thread's count, so it needs its own
      // CoUninitialize. The count goes 1 after `first`, 1 again after a balanced Load, 2 after
      // `again`, then back to 0.
      if (SUCCEEDED(again)) CoUninitialize();
      if (SUCCEEDED(first)) CoUninitialize();
      return std::make_pair(loaded, again);
    });
    // The future has to be taken before the task is moved into the thread.
    std::future<std::pair<bool, HRESULT>> result = task.get_future();
    std::thread(std::move(task)).join();
    const auto outcome = result.get();
    EXPECT_TRUE(outcome.first);
    // S_OK here would mean that Load had closed the caller's apartment by one CoUninitialize too
    // many.
    EXPECT_EQ(S_FALSE, outcome.second);
  }
  // And a thread that never initialised COM is left uninitialised.
  std::thread([&] {
    CServiceCfg cfg;
    EXPECT_TRUE(cfg.Load(path.c_str()));
    // S_OK shows that the count was back at 0 after Load. One initialisation left behind would
    // give S_FALSE, or RPC_E_CHANGED_MODE if it was for a single-threaded apartment.
    EXPECT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    CoUninitialize();
  }).join();
}

}  // namespace
