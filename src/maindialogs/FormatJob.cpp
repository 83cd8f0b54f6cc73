/*
 * Runs one camera call on a detached thread that shares ownership of the job with the caller. Work
 * stores the result, then the finished flag, then posts the message, so whoever sees the flag also
 * sees the result. A process-wide count covers each worker from before its thread starts.
 */
#include "maindialogs/FormatJob.h"

#include <system_error>
#include <thread>

#include "ui/core/Faults.h"
#include "ui/core/Messaging.h"

namespace csu {
namespace {

std::atomic<size_t> workersInFlight{0};

}  // namespace

std::shared_ptr<FormatJob> FormatJob::Start(CameraPort::DetachedCall call, ui::WindowHandle tell,
                                            ui::Message returned) {
  std::shared_ptr<FormatJob> job(new FormatJob(std::move(call), tell, returned));
  workersInFlight.fetch_add(1, std::memory_order_acq_rel);
  try {
    if (ui::ShouldFail(ui::Fault::ThreadCreation)) {
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    std::thread(&FormatJob::Work, job).detach();
  } catch (const std::system_error&) {
    // No thread will run Work, so its decrement is made here.
    workersInFlight.fetch_sub(1, std::memory_order_acq_rel);
    return nullptr;
  }
  return job;
}

void FormatJob::Work(std::shared_ptr<FormatJob> job) {
  job->result_.store(1, std::memory_order_relaxed);
  if (!job->call_()) job->result_.store(2, std::memory_order_relaxed);
  job->finished_.store(true, std::memory_order_release);
  if (job->tell_) ui::Post(job->tell_, job->returned_);
  // Released before the count drops, so that at 0 no worker still holds a job.
  job.reset();
  workersInFlight.fetch_sub(1, std::memory_order_acq_rel);
}

size_t FormatJob::WorkersInFlight() {
  return workersInFlight.load(std::memory_order_acquire);
}

}  // namespace csu
