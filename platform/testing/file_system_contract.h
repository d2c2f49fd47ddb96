// What every host's file system does for the record-file layer, as one
// table of cases run over each host: a host's test says how it makes the
// kinds of entry that only it has, and instantiates the suite with that.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/testing/scratch_directory.h"

namespace dorvane::platform {

struct HostUnderContract {
  const char* host;  // names the instantiation
  std::function<std::unique_ptr<FileSystem>()> make;
  // Makes, in the current directory, an entry of that kind from the name
  // `stem` (the host may change the name: a hidden file begins with "." on
  // POSIX) and returns the name to look for. No search ever sees either.
  std::function<std::string(ScratchDirectory&, const std::string& stem)> makeHidden;
  std::function<std::string(ScratchDirectory&, const std::string& stem)> makeSystem;
  // Makes the existing file `name` read-only.
  std::function<void(const std::string& name)> makeReadOnly;
};

class FileSystemContract : public ::testing::TestWithParam<HostUnderContract> {};

// The instantiation's name, for the tests' names.
inline std::string hostName(const ::testing::TestParamInfo<HostUnderContract>& info) { return info.param.host; }

}  // namespace dorvane::platform
