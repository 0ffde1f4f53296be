#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace orvane {

// The one background thread every measurement runs on, at a lowered priority. It takes one
// job at a time: a tick whose previous job has not finished queues nothing, so a slow or hung
// measurement can neither pile up work nor make the published values lag further behind.
class SamplingWorker {
public:
    using Job = std::function<void()>;

    SamplingWorker();
    ~SamplingWorker();
    SamplingWorker(const SamplingWorker&) = delete;
    SamplingWorker& operator=(const SamplingWorker&) = delete;

    // Queues the job unless the previous one is still waiting or running; tells whether it was.
    // `handOver` runs on the worker right after the job counts as finished, so whoever it
    // hands the result to may queue the next job at once.
    bool post(Job job, Job handOver = {});

    // Drops the waiting job and ends the thread once the running job returns. While a job
    // still runs, `interrupt` is called every few milliseconds to hurry it along.
    void stop(const std::function<void()>& interrupt = {});

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::optional<std::pair<Job, Job>> waiting_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_; // last, so it starts after everything it uses
};

} // namespace orvane
