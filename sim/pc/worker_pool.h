#pragma once
// The OS threads behind the simulated PC's CreateThread. A program thread runs on an idle
// worker when there is one and on a new worker otherwise; a worker whose job has returned
// waits for the next one. So a program that starts a short thread per request (the NT
// transport does, per pass-through command) costs neither a thread stack nor a thread start
// per request, and the pool stays as large as the most threads that ran at once.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sim {

class WorkerPool {
public:
    WorkerPool() = default;
    ~WorkerPool() { Stop(); }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs `job` on a worker, then `done` once that worker is free for the next job (so a
    // caller told that the job has ended finds the worker free); false when no worker is idle
    // and none could be started.
    bool Run(std::function<void()> job, std::function<void()> done);
    // Lets the jobs given so far run to their end, then ends every worker. Run fails afterwards.
    void Stop();
    // OS threads the pool holds, idle or busy.
    size_t ThreadCount() const;

private:
    void Work();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    struct Job {
        std::function<void()> run;
        std::function<void()> done;
    };

    std::deque<Job> m_queue;  // jobs no worker has taken yet
    std::vector<std::thread> m_threads;
    size_t m_idle = 0;  // workers free for a job
    bool m_stopping = false;
};

}  // namespace sim
