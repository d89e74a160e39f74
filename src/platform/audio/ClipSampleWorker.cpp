/*
 * The static functions at the end forward to a single Worker whose fields are all shared under one
 * mutex. Adopt, Request and SetRenderAhead feed its queue through Push, which starts the thread
 * when first needed. Run takes clips from the front and drops the lock while it makes their
 * samples, so callers can go on queueing meanwhile.
 */
#include "platform/audio/ClipSampleWorker.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace hw {
namespace {

class Worker {
public:
    ~Worker() {
        {
            // The flag is set under the mutex, so the thread cannot miss it between testing its
            // wait condition and going to sleep.
            std::lock_guard lock(m_Mutex);
            m_Stop = true;
            m_Queue.clear();
        }
        m_Wake.notify_all();
        if (m_Thread.joinable()) m_Thread.join();
    }

    void Adopt(const std::shared_ptr<const AudioClip>& clip) {
        std::unique_lock lock(m_Mutex);
        if (m_Ahead) {
            Push(clip, false, lock);
            return;
        }
        // Clips that died while waiting are dropped whenever the list has doubled, so a long run
        // (or a test process making thousands of engines) keeps it small.
        if (m_Waiting.size() >= m_PruneAt) {
            std::erase_if(m_Waiting, [](const std::weak_ptr<const AudioClip>& w) { return w.expired(); });
            // With 100 clips left the next sweep comes at 200; with 14 left it comes at 64, the
            // floor.
            m_PruneAt = std::max<std::size_t>(64, 2 * m_Waiting.size());
        }
        m_Waiting.push_back(clip);
    }

    void Request(const std::shared_ptr<const AudioClip>& clip, bool urgent) {
        std::unique_lock lock(m_Mutex);
        Push(clip, urgent, lock);
    }

    void SetRenderAhead(bool on) {
        std::unique_lock lock(m_Mutex);
        if (m_Ahead == on) return;
        m_Ahead = on;
        if (!on) return;
        std::vector<std::weak_ptr<const AudioClip>> waiting = std::move(m_Waiting);
        // A moved-from vector has no promised content, so it is emptied explicitly before reuse.
        m_Waiting.clear();
        for (const auto& w : waiting)
            if (auto clip = w.lock(); clip && !clip->samplesReady()) Push(clip, false, lock);
    }

    void WaitIdle() {
        std::unique_lock lock(m_Mutex);
        // An empty queue is not enough: the last clip has left it while its samples are still
        // being made.
        m_Idle.wait(lock, [&] { return m_Queue.empty() && !m_Busy; });
    }

private:
    // The caller must hold `lock`. It comes back held, but the fallback releases it on the way, so
    // the fields may have changed by then. A clip may be queued twice; Run skips the second entry
    // once the samples exist.
    void Push(const std::shared_ptr<const AudioClip>& clip, bool urgent, std::unique_lock<std::mutex>& lock) {
        if (m_Stop) return;
        if (!StartThread()) {
            // No background thread on this platform: a clip about to sound is made right here.
            if (!urgent) return;
            lock.unlock();
            clip->MakeSamples();
            lock.lock();
            return;
        }
        // Urgent clips go to the very front, so of two waiting ones the later request is served
        // first.
        if (urgent)
            m_Queue.push_front(clip);
        else
            m_Queue.push_back(clip);
        m_Wake.notify_one();
    }

    bool StartThread() {
        if (m_Thread.joinable()) return true;
        if (m_NoThread) return false;
        try {
            m_Thread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // The failure is remembered, so later pushes do not try again.
            m_NoThread = true;
        }
        return !m_NoThread;
    }

    void Run() {
        std::unique_lock lock(m_Mutex);
        while (true) {
            if (m_Queue.empty()) m_Idle.notify_all();
            m_Wake.wait(lock, [&] { return m_Stop || !m_Queue.empty(); });
            if (m_Stop) return;
            // The strong reference keeps the clip alive while the mutex is released.
            std::shared_ptr<const AudioClip> clip = m_Queue.front().lock();
            m_Queue.pop_front();
            if (!clip || clip->samplesReady()) continue;
            // Set before unlocking, or WaitIdle could take the emptied queue for idleness.
            m_Busy = true;
            lock.unlock();
            try {
                clip->MakeSamples();
            } catch (...) {
                // The clip keeps waiting for its values; a reader on the main thread makes them
                // again and sees the failure itself.
            }
            // Released before locking again: if this was the last reference, the clip is destroyed
            // outside the mutex.
            clip.reset();
            lock.lock();
            m_Busy = false;
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<std::weak_ptr<const AudioClip>> m_Queue;
    std::vector<std::weak_ptr<const AudioClip>> m_Waiting;  // made while rendering ahead was off
    std::size_t m_PruneAt = 64;
    std::thread m_Thread;
    bool m_Ahead = false;
    bool m_Busy = false;
    bool m_Stop = false;
    bool m_NoThread = false;
};

// Built on first use; its destructor at program exit stops and joins the thread.
Worker& TheWorker() {
    static Worker worker;
    return worker;
}

}  // namespace

void ClipSampleWorker::Adopt(const std::shared_ptr<const AudioClip>& clip) { TheWorker().Adopt(clip); }
void ClipSampleWorker::Request(const std::shared_ptr<const AudioClip>& clip, bool urgent) {
    TheWorker().Request(clip, urgent);
}
void ClipSampleWorker::SetRenderAhead(bool on) { TheWorker().SetRenderAhead(on); }
void ClipSampleWorker::WaitIdle() { TheWorker().WaitIdle(); }

}  // namespace hw
