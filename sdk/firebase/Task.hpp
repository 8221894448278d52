/*
 * Carries a value, an error or a cancellation from the code that produces it to the code waiting
 * for it. Copies of a Task share one mutex-guarded State, so the producer can finish its copy
 * while callers poll or wait on theirs. Continuations are posted to the main thread queue and
 * never run inside the call that adds them or finishes the task.
 */
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "sdk/common/MainThreadQueue.hpp"

namespace sdk::firebase {

struct NoResult {};

// An asynchronous result of the stand-in Firebase client. Continuations asked for with
// ContinueWithOnMainThread run on the main thread on a frame after the task finished.
template <class T = NoResult>
class Task {
public:
    enum class Status { Pending, Completed, Faulted, Canceled };

    Task() : state_(std::make_shared<State>()) {}

    bool IsCompleted() const { return status() != Status::Pending; }
    bool IsCompletedSuccessfully() const { return status() == Status::Completed; }
    bool IsFaulted() const { return status() == Status::Faulted; }
    bool IsCanceled() const { return status() == Status::Canceled; }
    // Does not wait: before the task finishes, or after a fault or cancellation, this is a
    // default-made T, so check IsCompletedSuccessfully first.
    T Result() const {
        std::lock_guard lock(state_->mutex);
        return state_->result;
    }
    std::string Error() const {
        std::lock_guard lock(state_->mutex);
        return state_->error;
    }

    void ContinueWithOnMainThread(std::function<void(const Task&)> continuation) const {
        if (!continuation) return;
        std::unique_lock lock(state_->mutex);
        // The check and the push share one lock with Finish, so a continuation is either in the
        // list Finish takes or sees a finished status here; it cannot be lost or run twice.
        if (state_->status == Status::Pending) {
            state_->continuations.push_back(std::move(continuation));
            return;
        }
        lock.unlock();
        common::MainThreadQueue::Post([task = *this, c = std::move(continuation)] { c(task); });
    }

    // The client's side.
    void SetResult(T result) { Finish(Status::Completed, std::move(result), {}); }
    void SetError(std::string error) { Finish(Status::Faulted, T{}, std::move(error)); }
    void SetCanceled() { Finish(Status::Canceled, T{}, {}); }

private:
    struct State {
        std::mutex mutex;
        Status status = Status::Pending;
        T result{};
        std::string error;
        std::vector<std::function<void(const Task&)>> continuations;
    };

    Status status() const {
        std::lock_guard lock(state_->mutex);
        return state_->status;
    }
    void Finish(Status status, T result, std::string error) {
        std::vector<std::function<void(const Task&)>> waiting;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->status != Status::Pending) return;  // a task finishes once
            state_->status = status;
            state_->result = std::move(result);
            state_->error = std::move(error);
            // Emptying the list also frees a continuation that holds this task, which would
            // otherwise keep its own State alive.
            waiting.swap(state_->continuations);
        }
        // Posted after the lock is released; the captured copy keeps State alive until the
        // continuation has run.
        for (auto& c : waiting) common::MainThreadQueue::Post([task = *this, c = std::move(c)] { c(task); });
    }

    std::shared_ptr<State> state_;
};

}  // namespace sdk::firebase
