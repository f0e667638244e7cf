// The agent ids that exist and the slots of the per-agent tables: a table
// of pages of 256 ids that maps an id to its slot, and per slot the number
// of agent objects (one per world) that hold it.
#include "engine/agent/AgentPrivate.h"
#include "base/os/Err.h"

CAgentIds::~CAgentIds() {
    for (Page* page : m_pages)
        delete page;
}

uint32_t CAgentIds::Find(uint32_t id) const {
    if (id >= AGENT_ID_LIMIT || !m_pages.Count())
        return NONE;
    const Page* page = m_pages[id >> PAGE_BITS];
    return page ? page->slotPlusOne[id & (PAGE_IDS - 1)] - 1 : NONE;
}

uint32_t CAgentIds::Acquire(uint32_t id) {
    ASSERT(id && id < AGENT_ID_LIMIT);
    if (!m_pages.Count()) {
        m_pages.SetCount(PAGES);
        m_pages.Zero(0, PAGES);
    }
    Page*& page = m_pages[id >> PAGE_BITS];
    if (!page)
        page = new Page();
    uint32_t& entry = page->slotPlusOne[id & (PAGE_IDS - 1)];
    if (!entry) {
        uint32_t slot;
        if (m_freeSlots.Count()) {
            slot = *m_freeSlots.Top();
            m_freeSlots.Pop();
        } else {
            slot = m_holders.Add(0);
        }
        entry = slot + 1;
        ++page->ids;
    }
    ++m_holders[entry - 1];
    return entry - 1;
}

void CAgentIds::Release(uint32_t id) {
    uint32_t slot = Find(id);
    ASSERT(slot != NONE);
    ASSERT(m_holders[slot]);
    if (--m_holders[slot])
        return;
    m_freeSlots.Add(slot);
    Page*& page = m_pages[id >> PAGE_BITS];
    page->slotPlusOne[id & (PAGE_IDS - 1)] = 0;
    if (!--page->ids) {
        delete page;
        page = nullptr;
    }
}

uint32_t CAgentIds::Next(uint32_t id) const {
    if (!m_pages.Count())
        return 0;
    for (uint32_t next = id + 1; next < AGENT_ID_LIMIT;) {
        const Page* page = m_pages[next >> PAGE_BITS];
        if (!page) {
            next = (next | (PAGE_IDS - 1)) + 1;  // on to the first id of the next page
            continue;
        }
        if (page->slotPlusOne[next & (PAGE_IDS - 1)])
            return next;
        ++next;
    }
    return 0;
}

uint32_t CAgentIds::Prev(uint32_t id) const {
    if (!m_pages.Count())
        return 0;
    uint32_t prev = id > AGENT_ID_LIMIT ? AGENT_ID_LIMIT : id;
    while (prev > 1) {
        --prev;
        const Page* page = m_pages[prev >> PAGE_BITS];
        if (!page)
            prev &= ~(PAGE_IDS - 1);  // on to the last id of the page before
        else if (page->slotPlusOne[prev & (PAGE_IDS - 1)])
            return prev;
    }
    return 0;
}
