// Errors that carry the file (and, where it is known, the line) they are about,
// so that every front end can name the place at fault.
#pragma once

#include "common/quoted_text.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace vxt {

/// text with each NUL character written as the two characters "\0", so that a message shows all of it.
inline std::string VisibleNuls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\0') out += "\\0";
    else out.push_back(c);
  }
  return out;
}

/// A file that cannot be opened, read, written or renamed; the message names the file and the system's reason.
class FileError : public std::runtime_error {
 public:
  FileError(std::string path, const std::string& action, const std::string& reason)
      : std::runtime_error(VisibleNuls(action + " " + QuotedText(path) + ": " + reason)), path_(std::move(path)), reason_(reason) {}
  /// The file at fault, UTF-8.
  const std::string& path() const { return path_; }
  /// The system's reason, without the file.
  const std::string& reason() const { return reason_; }

 protected:
  /// A message of its own about the file.
  struct OwnMessage {
    std::string text;
  };
  FileError(std::string path, std::string reason, OwnMessage message)
      : std::runtime_error(VisibleNuls(message.text)), path_(std::move(path)), reason_(std::move(reason)) {}

 private:
  std::string path_;
  std::string reason_;
};

/// A symbolic link that is not written through: it belongs to another user and lies in a folder that others than
/// its owner may write into (group- or world-writable), where another user may have planted it.
class ForeignLinkError : public FileError {
 public:
  explicit ForeignLinkError(const std::string& path)
      : FileError(path, "it is a symbolic link owned by another user",
                  OwnMessage{QuotedText(path) + " is a symbolic link owned by another user: not written"}) {}
};

/// Memory ran out while a file was read (its text is larger than memory holds).
class OutOfMemoryError : public FileError {
 public:
  explicit OutOfMemoryError(const std::string& path)
      : FileError(path, "out of memory", OwnMessage{"out of memory while reading " + QuotedText(path)}) {}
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
    if (file.empty()) return VisibleNuls(reason);
    if (line > 0) return VisibleNuls(ShortenedText(file) + ":" + std::to_string(line) + ": " + reason);
    return VisibleNuls(ShortenedText(file) + ": " + reason);
  }
  std::string file_;
  int line_;
  std::string reason_;
};

/// A code page name that the system does not know.
class CodepageError : public std::runtime_error {
 public:
  explicit CodepageError(const std::string& name)
      : std::runtime_error(VisibleNuls("unknown code page " + QuotedText(name))), name_(name) {}
  /// The name as given.
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace vxt
