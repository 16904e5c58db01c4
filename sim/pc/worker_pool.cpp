#include "sim/pc/worker_pool.h"

#include <utility>

namespace sim {

bool WorkerPool::Run(std::function<void()> job, std::function<void()> done) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping) return false;
    if (m_idle <= m_queue.size()) {
        // Every idle worker already has a job waiting for it: this one needs a new worker.
        try {
            m_threads.emplace_back(&WorkerPool::Work, this);
        } catch (...) {  // no thread (system_error) or no room to keep it (bad_alloc)
            return false;
        }
    }
    m_queue.push_back(Job{std::move(job), std::move(done)});
    m_wake.notify_one();
    return true;
}

void WorkerPool::Work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_idle;
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty()) return;  // stopping, and every job has been taken
        --m_idle;
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        job.run();
        lock.lock();
        ++m_idle;
        lock.unlock();
        job.done();
        job = Job();  // what the job holds goes before the worker waits again
        lock.lock();
    }
}

void WorkerPool::Stop() {
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_wake.notify_all();
        threads.swap(m_threads);
    }
    for (std::thread& thread : threads) thread.join();
}

size_t WorkerPool::ThreadCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_threads.size();
}

}  // namespace sim
