#include "platform/testing/file_system_contract.h"

#include <filesystem>
#include <optional>

#include "userlog/record_file.h"

namespace dorvane::platform {
namespace {

// Which ordinary files a name finds: exact and other-case names, patterns,
// directories named by their path or with a trailing separator, and the
// entries that no search sees (hidden and system ones, directories), with
// every failure of the search as no match.
TEST_P(FileSystemContract, TheLookUpFindsOrdinaryFilesOnly) {
  const HostUnderContract& host = GetParam();
  ScratchDirectory dir;
  const std::unique_ptr<FileSystem> fileSystem = host.make();
  userlog::RecordFiles files(*fileSystem);
  dir.writeFile("USERS.BBS", "");
  dir.writeFile("RO.BBS", "");
  dir.writeFile("ARCHIVE.LOG", "");
  std::filesystem::create_directories("DIR.BBS/INNER");
  dir.writeFile("DIR.BBS/INNER/DEEP.LOG", "");
  host.makeReadOnly("RO.BBS");
  const std::string hidden = host.makeHidden(dir, "HIDDEN.BBS");
  const std::string system = host.makeSystem(dir, "SYSTEM.BBS");
  const struct {
    std::string name;
    bool exists;
  } cases[] = {
      {"USERS.BBS", true},         {"users.bbs", true},    {"RO.BBS", true},
      {"ARCHIVE.LOG", true},       {"*.LOG", true},        {"DIR.BBS\\INNER\\DEEP.LOG", true},
      {"DIR.BBS/INNER/", true},    {hidden, false},        {system, false},
      {"DIR.BBS", false},          {"NONE.BBS", false},    {"", false},
      {"NODIR\\USERS.BBS", false}, {"Q:USERS.BBS", false}, {"Q:", false},
      {"DIR.BBS\\*.*", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(files.ordinaryFileExists(c.name), c.exists);
  }
}

}  // namespace
}  // namespace dorvane::platform
