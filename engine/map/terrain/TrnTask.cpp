// The queues of terrain build work: one first-in first-out queue per task
// kind; the oldest generation runs first and, within one, the kinds in the
// order build, predecimate, decimate, light, texture.
#include "engine/map/terrain/TrnTerrain.h"

namespace ITerrain {

// Hands out terrain work one task at a time. A kind's tasks sit in an array behind a head index,
// while m_activeTask and currentStamp name the kind and generation being run. Append adds at the
// tail; PopHead and RemoveChunk take tasks out and call MoveOn when the active head has changed
// its generation or gone. The total in count must follow the queues exactly, because MoveOn drops
// its choice when it reads 0.
void TaskMgr::Create() {
    for (uint32_t k = 0; k < TASKS; ++k) {
        queues[k].SetCount(0);
        heads[k] = 0;
    }
    currentStamp = 0;
    m_activeTask = TASK_NONE;
    count = 0;
}

void TaskMgr::Destroy() {
    for (uint32_t k = 0; k < TASKS; ++k) {
        while (QueueCount(k))
            PopHead(k);
        ASSERT(!QueueCount(k) && "!m_queue.Head()");
        queues[k].SetCount(0);
    }
}

static void Append(TaskMgr* mgr, uint32_t taskType, uint32_t stamp, Coord coord) {
    TArray<Task>& queue = mgr->queues[taskType];
    if (mgr->heads[taskType] && mgr->heads[taskType] == queue.Count()) {
        queue.SetCount(0);
        mgr->heads[taskType] = 0;
    }
    queue.Add({stamp, coord, 0, 0});
    ++mgr->count;
}

void TaskMgr::Queue(uint32_t taskType, uint32_t stamp, Coord coord) {
    switch (taskType) {
        case TASK_BUILD:
        case TASK_PREDECIMATE:
        case TASK_LIGHT:
        case TASK_TEXTURE: Append(this, taskType, stamp, coord); break;
        default: ASSERT_NO_CASE(taskType);
    }
}

void TaskMgr::QueueDecimate(uint32_t taskType, uint32_t stamp) {
    ASSERT(taskType == TASK_DECIMATE);
    // No chunk is passed for this kind, so the coord is a fixed 0, 0.
    Append(this, taskType, stamp, {0, 0});
}

Task* TaskMgr::Head(uint32_t taskType) {
    return QueueCount(taskType) ? &queues[taskType][heads[taskType]] : nullptr;
}

void TaskMgr::PopHead(uint32_t taskType) {
    if (!QueueCount(taskType))
        return;
    // Popping moves the index and leaves the entries where they are; the array is emptied once the
    // head reaches its end.
    ++heads[taskType];
    --count;
    if (heads[taskType] == queues[taskType].Count()) {
        queues[taskType].SetCount(0);
        heads[taskType] = 0;
    }
    Task* head = Head(taskType);
    if (taskType == m_activeTask && (!head || head->stamp != currentStamp))
        MoveOn();
}

void TaskMgr::RemoveChunk(uint32_t taskType, Coord coord) {
    TArray<Task>& queue = queues[taskType];
    Task*         oldHead = Head(taskType);
    // A copy is needed because the compaction below can overwrite the slot oldHead points to.
    Task          before = oldHead ? *oldHead : Task{};
    uint32_t      write = heads[taskType];
    // Compacts in place from the head on, keeping the order. With the head at 2 and A, B, A behind
    // it, removing A moves B to slot 2, sets the length to 3 and lowers count by 2.
    for (uint32_t read = heads[taskType]; read < queue.Count(); ++read) {
        if (queue[read].coord == coord) {
            --count;
            continue;
        }
        queue[write++] = queue[read];
    }
    queue.SetCount(write);
    if (heads[taskType] == write) {
        queue.SetCount(0);
        heads[taskType] = 0;
    }
    Task* head = Head(taskType);
    bool  changed = (oldHead != nullptr) != (head != nullptr) ||
                   (head && (head->stamp != before.stamp || !(head->coord == before.coord)));
    if (taskType == m_activeTask && changed)
        MoveOn();
}

uint32_t TaskMgr::ActiveStamp() {
    // Queueing does not pick a task, so the first choice after an idle spell is made here.
    if (count && m_activeTask == TASK_NONE)
        MoveOn();
    return currentStamp;
}

void TaskMgr::MoveOn() {
    // Looks for a later kind in the same generation first; TASK_NONE starts at TASKS and skips
    // that scan.
    uint32_t next = m_activeTask < TASKS ? m_activeTask + 1 : TASKS;
    while (next < TASKS && (!QueueCount(next) || Head(next)->stamp != currentStamp))
        ++next;
    ASSERT(next <= TASK_NONE && "m_activeTask <= TASK_NONE");
    if (next < TASKS) {
        m_activeTask = next;
        return;
    }
    if (!count) {
        currentStamp = 0;
        m_activeTask = TASK_NONE;
        return;
    }
    uint32_t bestTask = TASK_NONE;
    for (uint32_t k = 0; k < TASKS; ++k) {
        // The strict comparison lets the lower kind win when two heads share a stamp.
        if (QueueCount(k) && (bestTask == TASK_NONE || Head(k)->stamp < Head(bestTask)->stamp))
            bestTask = k;
    }
    ASSERT(bestTask != TASK_NONE);
    m_activeTask = bestTask;
    currentStamp = Head(bestTask)->stamp;
}

}  // namespace ITerrain
