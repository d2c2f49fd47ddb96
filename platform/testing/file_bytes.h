// Whole files as bytes, for the tests and the tools' checks: read all of a
// file, or replace all of it.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dorvane::platform {

// The whole content of `path`, or nothing when it cannot be opened.
[[nodiscard]] inline std::optional<std::string> readFileIfPresent(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The whole content of `path`; throws std::runtime_error when it cannot be read.
[[nodiscard]] inline std::string readFile(const std::filesystem::path& path) {
  std::optional<std::string> bytes = readFileIfPresent(path);
  if (!bytes) throw std::runtime_error("cannot read " + path.string());
  return *std::move(bytes);
}

// Makes `bytes` the whole content of `path`, creating or replacing the file;
// throws std::runtime_error when it cannot be written.
inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace dorvane::platform
