#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace drelm::drivedb {

/// Applies `work` to every item on `jobs` threads; the results keep the items' order whatever the
/// scheduling, so that what is written from them does not depend on the number of jobs. The first failure
/// is rethrown once every thread has stopped.
template <typename Result, typename Item, typename Work>
std::vector<Result> MapInParallel(const std::vector<Item>& items, int jobs, Work work) {
    std::vector<Result> results(items.size());
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto worker = [&] {
        for (std::size_t index = next++; index < items.size(); index = next++) {
            try {
                results[index] = work(items[index]);
            } catch (...) {
                const std::lock_guard lock(failureMutex);
                failure = failure ? failure : std::current_exception();
            }
        }
    };
    std::vector<std::jthread> workers;
    for (int k = 1; k < std::max(jobs, 1); ++k) {
        workers.emplace_back(worker);
    }
    worker();
    workers.clear();
    if (failure) {
        std::rethrow_exception(failure);
    }
    return results;
}

} // namespace drelm::drivedb
