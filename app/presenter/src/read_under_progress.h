// The reading of a PDF's pages under the progress dialog, shared by the runs and by
// the look at a datasheet's first pages.
#pragma once

#include "core/generation.h"
#include "presenter/dialogs.h"

namespace vxt {

/// Has the request read a PDF's pages under a progress dialog that shows the pages read and can stop them; a text
/// is read at once. The dialogs must outlive the request.
void ReadPdfsUnderProgress(Dialogs& dialogs, GenerationRequest& request);

}  // namespace vxt
