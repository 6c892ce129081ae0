/*
 * Lists a run's input files with their roles for messages, then holds an output against that list
 * by file identity, not by the text of the paths.
 */
#include "core/output_clash.h"

#include "core/include_reader.h"
#include "entry_point.h"
#include "input_checks.h"
#include "platform/file_identity.h"
#include "platform/files.h"

namespace vxt {

namespace fs = std::filesystem;

std::vector<RunInput> InputsOf(const GenerationRequest& request) {
  std::vector<RunInput> inputs{{"the datasheet", request.datasheet}};
  // The datasheet counts as the first document, so moreDocuments[0] is "document 2".
  for (size_t i = 0; i < request.moreDocuments.size(); ++i)
    inputs.push_back({"document " + std::to_string(i + 2), request.moreDocuments[i]});
  // The device name is checked before the lookup; an include file that is not found adds no input.
  if (!request.includeFolder.empty() && !DeviceNameError(request.device))
    if (fs::path include = FindIncludeFile(request.includeFolder, NormaliseDeviceName(request.device)); !include.empty())
      inputs.push_back({"the include file", std::move(include)});
  for (const DescriptionFile& f : request.descriptionFiles)
    inputs.push_back({f.isPrivate ? "the private description file" : "the standard description file", f.path});
  return inputs;
}

std::optional<GenerationError> OutputClash(const fs::path& output, std::string_view role,
                                           const std::vector<RunInput>& inputs) {
  const std::optional<FileIdentity> written = IdentityOf(output);
  // Without this return, an input that has no identity either would compare equal, as two empty
  // optionals do, and be reported as a clash.
  if (!written) return std::nullopt;
  // The first match names the role, so a file given twice is reported under its earlier one.
  for (const RunInput& input : inputs)
    if (IdentityOf(input.path) == written)
      return RunError(GenerationErrorKind::OutputIsInput,
                      std::string(role) + " " + Quoted(output) + " is " + input.role + " " + Quoted(input.path) +
                          ": nothing written",
                      PathText(output));
  return std::nullopt;
}

}  // namespace vxt
