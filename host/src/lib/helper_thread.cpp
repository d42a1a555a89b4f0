/*
 * Runs one piece of work on a freshly created pthread with a chosen stack size and blocks until it
 * ends, turning exceptions into a Failed outcome. The Job lives on the caller's stack and is
 * shared with the thread only between create and join, so the pointer to the work and the outcome
 * stay valid for the thread's whole life.
 */
#include "lib/helper_thread.h"

#include <exception>
#include <pthread.h>

namespace wenlo::host {
namespace {

struct Job {
    const std::function<void()>* work;
    HelperOutcome outcome{HelperOutcome::Status::Finished, {}};
};

// Thread entry: it catches everything, because an exception escaping a thread function ends the
// process.
void* run(void* data) {
    auto* job = static_cast<Job*>(data);
    try {
        (*job->work)();
    } catch (const std::exception& error) {
        job->outcome = {HelperOutcome::Status::Failed, error.what()};
    } catch (...) {
        job->outcome = {HelperOutcome::Status::Failed, "unknown failure"};
    }
    return nullptr;
}

} // namespace

HelperOutcome run_on_helper_thread(std::size_t stack_size, const std::function<void()>& work) {
    Job job{&work};
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return {HelperOutcome::Status::NoThread, {}};
    }
    pthread_t thread;
    const bool created = pthread_attr_setstacksize(&attributes, stack_size) == 0 &&
                         pthread_create(&thread, &attributes, run, &job) == 0;
    // Destroying the attributes does not affect a thread already created with them, so this is
    // done on both paths.
    pthread_attr_destroy(&attributes);
    if (!created) {
        return {HelperOutcome::Status::NoThread, {}};
    }
    if (pthread_join(thread, nullptr) != 0) {
        return {HelperOutcome::Status::Failed, "the helper thread could not be joined"};
    }
    // Read only after the join, so the thread's write to the outcome is visible here.
    return job.outcome;
}

} // namespace wenlo::host
