/*
 * Decides the order, host and end of a batch of downloads by plain bookkeeping, without any
 * transfer. The driver calls Next until it gives nothing, then reports each attempt through
 * Finished, which frees the slot that Next took and may put the name back.
 */
#include "shell/boot/DownloadQueue.h"

#include <algorithm>

namespace vorn {

DownloadQueue::DownloadQueue(std::vector<std::string> names, std::int64_t allSize)
    : waiting_(names.begin(), names.end()), allDown_(static_cast<int>(names.size())), allSize_(allSize) {}

void DownloadQueue::Add(const std::string& name) { waiting_.push_back(name); }

std::optional<DownloadQueue::Job> DownloadQueue::Next() {
    if (waiting_.empty() || inFlight_ >= kMaxInFlight) return std::nullopt;
    // Failures 0 to 2 stay on the main host; after the third, the fourth attempt uses the backup.
    Job job{waiting_.front(), failures(waiting_.front()) > 2};
    waiting_.pop_front();
    ++inFlight_;
    return job;
}

DownloadQueue::Verdict DownloadQueue::Finished(const std::string& name, FetchOutcome outcome, std::int64_t sizeKB) {
    Verdict verdict;
    if (inFlight_ > 0) --inFlight_;
    if (outcome != FetchOutcome::Done) {
        const int count = ++failDic_[name];
        if (count >= kFailuresToStop && !failed_) {
            failed_ = true;
            verdict.failedForGood = true;
        }
        // The search keeps a name that is already waiting from being queued twice.
        if (std::find(waiting_.begin(), waiting_.end(), name) == waiting_.end()) waiting_.push_front(name);
    } else {
        ++currIndex_;
        failDic_.erase(name);
        if (sizeKB > 0) currSize_ += sizeKB;
    }
    verdict.allDone = currIndex_ >= allDown_;
    return verdict;
}

void DownloadQueue::LastAttempt(const std::string& name) {
    // Call before Finished: the count becomes 3, and the failure reported next makes it 4, which
    // stops the update.
    failDic_[name] = std::max(failures(name), kFailuresToStop - 1);
}

int DownloadQueue::failures(std::string_view name) const {
    const auto it = failDic_.find(name);
    return it == failDic_.end() ? 0 : it->second;
}

}  // namespace vorn
