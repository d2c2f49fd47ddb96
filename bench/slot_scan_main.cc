// The program as it ships, on the real host, with the name table looking
// keys up by comparing every slot in order instead of through its index: the
// merge benchmark times the two against each other.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/run_driver.h"
#include "merge/name_table.h"
#include "platform/real_host.h"

int main(int argc, char** argv) {
  try {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto fileSystem = dorvane::platform::makeRealFileSystem();
    dorvane::platform::RealConsole console = dorvane::platform::openRealConsole();
    dorvane::platform::Host host{*fileSystem, *console.display, *console.keyboard};
    return dorvane::app::runProgram(dorvane::app::joinArgumentsAsTail(arguments), host,
                                    dorvane::merge::NameLookup::kLinearScan);
  } catch (const std::exception&) {
    std::fputs("dorvane_slot_scan: cannot set up the screen, keyboard or file system\n", stderr);
    return 1;
  }
}
