#include "platform/terminal/terminal_capabilities.h"

#include <array>
#include <cstdlib>

#include <curses.h>
#include <term.h>

namespace dorvane::platform {
namespace {

// ANSI colour numbers in the order of the PC palette, whose 1 is blue,
// 3 cyan, 4 red and 6 brown.
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kBlinkBit = 0x80;

// Padding ("$<5>") asks a terminal for a delay that the display never needs:
// frames are short and paced.
std::string withoutPadding(std::string_view sequence) {
  std::string out(sequence);
  for (std::size_t start = out.find("$<"); start != std::string::npos; start = out.find("$<", start)) {
    const std::size_t end = out.find('>', start + 2);
    if (end == std::string::npos) break;
    out.erase(start, end + 1 - start);
  }
  return out;
}

std::string expand(const std::string& sequence, int first, int second = 0) {
  if (sequence.empty()) return {};
  const char* out = ::tiparm(sequence.c_str(), first, second);
  return out == nullptr ? std::string() : withoutPadding(out);
}

// The string capabilities taken from a terminfo entry, by their terminfo
// names, and their form on the ANSI terminal.
struct StringCapability {
  const char* name;
  std::string TerminalCapabilities::*field;
  bool parametrised;
  const char* ansi;
};

const std::array<StringCapability, 16> kStringCapabilities = {{
    {"cup", &TerminalCapabilities::cursorAddress, true, "\x1b[%i%p1%d;%p2%dH"},
    {"setaf", &TerminalCapabilities::setForeground, true, "\x1b[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m"},
    {"setab", &TerminalCapabilities::setBackground, true, "\x1b[4%p1%dm"},
    {"civis", &TerminalCapabilities::hideCursor, false, "\x1b[?25l"},
    {"cnorm", &TerminalCapabilities::showCursor, false, "\x1b[?25h"},
    {"rmam", &TerminalCapabilities::autowrapOff, false, "\x1b[?7l"},
    {"smam", &TerminalCapabilities::autowrapOn, false, "\x1b[?7h"},
    {"sgr0", &TerminalCapabilities::resetAttributes, false, "\x1b[0m"},
    {"clear", &TerminalCapabilities::clearScreen, false, "\x1b[2J"},
    {"ed", &TerminalCapabilities::clearToEnd, false, "\x1b[J"},
    {"bold", &TerminalCapabilities::bold, false, "\x1b[1m"},
    {"blink", &TerminalCapabilities::blink, false, "\x1b[5m"},
    {"rev", &TerminalCapabilities::reverse, false, "\x1b[7m"},
    {"ich1", &TerminalCapabilities::insertCharacter, false, "\x1b[@"},
    {"smir", &TerminalCapabilities::insertModeOn, false, ""},
    {"rmir", &TerminalCapabilities::insertModeOff, false, ""},
}};

}  // namespace

std::string TerminalCapabilities::moveTo(int row, int column) const {
  return expand(cursorAddress, row - 1, column - 1);
}

std::string TerminalCapabilities::attributes(int attribute) const {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  std::string out = resetAttributes;
  if (colours >= 8) {
    const bool bright = foreground >= 8;
    // Eight colours: the bright half is the bold form of the dark one.
    if (bright && colours < 16) out += bold;
    const int ansi = kAnsiOfPc[static_cast<std::size_t>(foreground & 7)];
    out += expand(setForeground, bright && colours >= 16 ? ansi + 8 : ansi);
    out += expand(setBackground, kAnsiOfPc[static_cast<std::size_t>(background)]);
  } else if (background != 0) {
    out += reverse;
  }
  if ((attribute & kBlinkBit) != 0) out += blink;
  return out;
}

TerminalCapabilities TerminalCapabilities::ansi() {
  TerminalCapabilities c;
  for (const StringCapability& capability : kStringCapabilities) c.*capability.field = capability.ansi;
  c.colours = 16;
  return c;
}

std::optional<TerminalCapabilities> loadCapabilities(const char* term, bool noColour) {
  if (term == nullptr || *term == '\0') return std::nullopt;
  int status = 0;
  // Standard output is never the screen; the descriptor only matters for
  // the size, which the display reads itself.
  if (::setupterm(term, -1, &status) != OK || status != 1) return std::nullopt;
  TERMINAL* entry = cur_term;
  TerminalCapabilities c;
  for (const StringCapability& capability : kStringCapabilities) {
    const char* value = ::tigetstr(capability.name);
    // tigetstr gives (char*)-1 for a name that is not a string capability.
    const std::string_view text = value == nullptr || value == reinterpret_cast<char*>(-1) ? "" : value;
    // A parametrised sequence loses its padding once expanded.
    c.*capability.field = capability.parametrised ? std::string(text) : withoutPadding(text);
  }
  const bool cannotAddress = c.cursorAddress.empty() || ::tigetflag("hc") > 0;
  const int colours = ::tigetnum("colors");
  c.colours = noColour || colours < 8 || c.setForeground.empty() || c.setBackground.empty() ? 0 : colours;
  c.wrapsUnstoppably = ::tigetflag("am") > 0 && c.autowrapOff.empty();
  del_curterm(entry);
  if (cannotAddress) return std::nullopt;
  return c;
}

std::optional<TerminalCapabilities> capabilitiesFromEnvironment() {
  const char* noColour = std::getenv("NO_COLOR");
  return loadCapabilities(std::getenv("TERM"), noColour != nullptr && *noColour != '\0');
}

}  // namespace dorvane::platform
