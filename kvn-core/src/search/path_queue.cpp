/*
 * Keeps recent preview results in a deque: a hit moves its record to the back, so the front holds
 * the one that has gone longest without being found or inserted.
 */
#include "search/path_queue.h"

#include <algorithm>

#include "lib/path_key.h"

namespace kvn {

std::optional<PathQueueHit> find_in_path_queue(PathQueue& queue, const PathQueueRecord& key) {
    const PathKey wanted(key.path);
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (it->size != key.size || it->mtime != key.mtime || PathKey(it->path) != wanted) continue;
        PathQueueRecord record = std::move(*it);
        queue.erase(it);
        PathQueueHit hit{record.value};
        queue.push_back(std::move(record));
        return hit;
    }
    return std::nullopt;
}

void insert_into_path_queue(PathQueue& queue, PathQueueRecord record) {
    const PathKey key(record.path);
    std::erase_if(queue, [&](const PathQueueRecord& old) { return PathKey(old.path) == key; });
    // Checked after the erase, so replacing a record in a full queue drops no other path.
    if (queue.size() >= path_queue_limit) queue.pop_front();
    queue.push_back(std::move(record));
}

}  // namespace kvn
