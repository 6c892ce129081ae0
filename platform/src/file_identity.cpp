/*
 * Compares two paths by file identity; when the first has none, the answer is false.
 */
#include "platform/file_identity.h"

namespace vxt {

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  const std::optional<FileIdentity> first = IdentityOf(a);
  return first && first == IdentityOf(b);
}

}  // namespace vxt
