/*
 * Turns one failed download attempt into a single readable line, filling numbered placeholders
 * from its fields.
 */
#include "shell/boot/FetchFailure.h"

#include "engine/text/Format.h"

namespace vorn {

std::string FetchFailure::Describe() const {
    return engine::Format("download failed: {0} ({1} host, attempt {2} of {3}): {4}", url,
                          backupHost ? "backup" : "main", attempt, maxAttempts, reason);
}

}  // namespace vorn
