/*
 * Runs jobs one at a time on a background thread that sleeps on a condition variable between them.
 * post() fills the single waiting slot, run() empties it, executes the job and then its hand-over,
 * and stop() ends the loop and joins. The mutex guards the slot and both flags, but is not held
 * while a job, a hand-over or the interrupt runs.
 */
#include "app/model/SamplingWorker.h"

#include "core/linux/ThreadPriority.h"

#include <pthread.h>

namespace orvane {

namespace {

// Measuring must never compete with what the user is doing; its reads of the machine keep
// their normal disk priority so that a sample is not late.
void lowerThisThread()
{
    sys::lowerThisThreadProcessorPriority();
    ::pthread_setname_np(::pthread_self(), "orvane.sample");
}

} // namespace

SamplingWorker::SamplingWorker()
    : thread_([this] { run(); })
{
}

SamplingWorker::~SamplingWorker() { stop(); }

bool SamplingWorker::post(Job job, Job handOver)
{
    {
        std::lock_guard lock(mutex_);
        if (waiting_ || running_ || stopping_)
            return false;
        waiting_.emplace(std::move(job), std::move(handOver));
    }
    wake_.notify_one();
    return true;
}

void SamplingWorker::stop(const std::function<void()>& interrupt)
{
    {
        std::unique_lock lock(mutex_);
        stopping_ = true;
        waiting_.reset();
        wake_.notify_one();
        // The lock is released around interrupt() because run() needs it to clear running_. The
        // call is repeated every 20 ms, since a job may start something new after the first one.
        while (interrupt && running_) {
            lock.unlock();
            interrupt();
            lock.lock();
            finished_.wait_for(lock, std::chrono::milliseconds(20), [this] { return !running_; });
        }
    }
    // A second stop(), such as the destructor's after an explicit one, finds the thread already
    // joined.
    if (thread_.joinable())
        thread_.join();
}

void SamplingWorker::run()
{
    lowerThisThread();
    for (;;) {
        std::pair<Job, Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return waiting_ || stopping_; });
            if (stopping_)
                return;
            job = std::move(*waiting_);
            waiting_.reset();
            running_ = true;
        }
        job.first();
        {
            std::lock_guard lock(mutex_);
            running_ = false;
        }
        finished_.notify_all();
        // The hand-over still runs when stop() has been called meanwhile, and join() waits for it.
        if (job.second)
            job.second();
    }
}

} // namespace orvane
