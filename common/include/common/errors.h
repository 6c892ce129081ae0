// Errors that carry the file (and, where it is known, the line) they are about,
// so that every front end can name the place at fault.
#pragma once

#include <stdexcept>
#include <string>

namespace vxt {

/// A file that cannot be opened, read, written or renamed; the message names the file and the system's reason.
class FileError : public std::runtime_error {
 public:
  FileError(std::string path, const std::string& action, const std::string& reason)
      : std::runtime_error(action + " '" + path + "': " + reason), path_(std::move(path)), reason_(reason) {}
  /// The file at fault, UTF-8.
  const std::string& path() const { return path_; }
  /// The system's reason, without the file.
  const std::string& reason() const { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};

/// A fault at a place in a file: the message is "file:line: reason", "file: reason" without a line,
/// or the reason alone without a file.
class LocatedError : public std::runtime_error {
 public:
  LocatedError(std::string file, int line, std::string reason)
      : std::runtime_error(Compose(file, line, reason)), file_(std::move(file)), line_(line), reason_(std::move(reason)) {}
  /// The file at fault, UTF-8; empty when the fault is not about a file.
  const std::string& file() const { return file_; }
  /// 1-based line of the fault in the file; 0 when no line is concerned.
  int line() const { return line_; }
  /// The fault without file and line.
  const std::string& reason() const { return reason_; }

 private:
  static std::string Compose(const std::string& file, int line, const std::string& reason) {
    if (file.empty()) return reason;
    if (line > 0) return file + ":" + std::to_string(line) + ": " + reason;
    return file + ": " + reason;
  }
  std::string file_;
  int line_;
  std::string reason_;
};

/// A code page name that the system does not know.
class CodepageError : public std::runtime_error {
 public:
  explicit CodepageError(const std::string& name)
      : std::runtime_error("unknown code page '" + name + "'"), name_(name) {}
  /// The name as given.
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace vxt
