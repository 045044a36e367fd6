#pragma once
// The boot as a picture (`--boot-timeline FILE.svg`): one row per step of the boot's step log at the time it
// was logged, and below them every network request of the run as a bar from its start to its end, packed
// into as many lanes as ran at once. Green bars succeeded, red ones failed, orange ones went to the backup
// host; a bar's tooltip names the address, host, attempt and outcome.
#include <string>
#include <vector>

#include "app/RequestRecorder.h"
#include "app/RunReport.h"

namespace vorn::app {

std::string RenderBootTimeline(const std::vector<BootStep>& steps, const std::vector<RecordedRequest>& requests,
                               double endSeconds);

}  // namespace vorn::app
