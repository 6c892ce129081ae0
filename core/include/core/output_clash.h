// An output that would replace an input: the BitName file or a text dump that is, on the
// file system, one of the files the run reads (a document, the include file, a description
// file), however its path reaches it. Such a run writes nothing.
#pragma once

#include "core/generation.h"
#include "core/generation_error.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vxt {

/// A file that a run reads, with its role as messages name it.
struct RunInput {
  /// "the datasheet", "document 2" (and on for further documents), "the include file", "the standard
  /// description file" or "the private description file".
  std::string role;
  std::filesystem::path path;  ///< as the request gives it, or as the include folder's lookup found it
};

/// The files that the request's run reads: its documents in their order, the device's include file in the include
/// folder (when the request names a folder that holds one), and its description files, loaded already or not.
std::vector<RunInput> InputsOf(const GenerationRequest& request);

/// The error (OutputIsInput) when output, written as role ("the BitName file", "the text dump"), is the same file
/// as one of inputs: "<role> '<output>' is <its role> '<its path>': nothing written". Nothing when it is none of
/// them, or does not exist yet.
std::optional<GenerationError> OutputClash(const std::filesystem::path& output, std::string_view role,
                                           const std::vector<RunInput>& inputs);

}  // namespace vxt
