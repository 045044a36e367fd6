#pragma once
// The queue of the hot update's file downloads: which name starts next (five at a time, a failed name first
// again), which host it is fetched from (the backup host after three failures), and when the update is
// done or has failed for good (a fourth failure of one name). It only decides; the transfers, the CRC
// verdict and the reporting belong to whoever drives it.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// How one file's attempt ended.
enum class FetchOutcome {
    Done,            // a verified copy is in out_tmp/
    DownloadFailed,  // no body arrived
    CrcMismatch,     // the body's CRC is not the listed one
    WriteFailed,     // the temporary copy could not be written
};

class DownloadQueue {
public:
    static constexpr int kMaxInFlight = 5;
    static constexpr int kFailuresToStop = 4;

    struct Job {
        std::string name;
        bool isBakHost = false;
    };
    // What a finished attempt changed.
    struct Verdict {
        bool failedForGood = false;  // this attempt stopped the update
        bool allDone = false;        // every name has a verified copy
    };

    DownloadQueue() = default;
    // names: the files to fetch, in order; sizes in kilobytes come with each Finished.
    DownloadQueue(std::vector<std::string> names, std::int64_t allSize);

    // Queues a name (behind the others, or at once into a free slot: then returned by the next Next()).
    void Add(const std::string& name);
    // The next name to start when a slot is free; takes the slot.
    std::optional<Job> Next();
    // Records the end of an attempt and frees its slot. sizeKB counts for the progress when Done.
    Verdict Finished(const std::string& name, FetchOutcome outcome, std::int64_t sizeKB);
    // Stops the update for good without an attempt (a list that cannot be installed).
    void Stop() { failed_ = true; }
    // Makes the name's next failure its last (a failure no retry can mend: a full disk).
    void LastAttempt(const std::string& name);

    bool failed() const { return failed_; }
    int inFlight() const { return inFlight_; }
    int allDown() const { return allDown_; }
    int currIndex() const { return currIndex_; }
    std::int64_t allSize() const { return allSize_; }
    std::int64_t currSize() const { return currSize_; }
    int failures(std::string_view name) const;
    const std::deque<std::string>& waiting() const { return waiting_; }

private:
    std::deque<std::string> waiting_;
    std::map<std::string, int, std::less<>> failDic_;
    int inFlight_ = 0;
    int allDown_ = 0;
    int currIndex_ = 0;
    std::int64_t allSize_ = 0;
    std::int64_t currSize_ = 0;
    bool failed_ = false;
};

}  // namespace vorn
