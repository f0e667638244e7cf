// The page history of a multi-page window: the current page and, for every
// page, the page Next leads to and the page Back returns to. Each window
// numbers its own pages from 0; -1 stands for none.
#pragma once
#include <cstdint>
#include <vector>

class CUiInterfaceState {
public:
    explicit CUiInterfaceState(uint32_t pageCount);
    CUiInterfaceState(uint32_t pageCount, uint32_t firstPage);

    bool     ValidateState(uint32_t page) const { return page < m_links.size(); }
    uint32_t GetState() const { return m_state; }
    int32_t  GetNextState() const;
    int32_t  GetPrevState() const;
    // Links of the current page, or of any page.
    void     SetNextState(uint32_t toState);
    void     SetStateNext(uint32_t fromState, uint32_t toState);
    void     SetStatePrev(uint32_t fromState, uint32_t toState);
    // Makes a page current without touching links.
    void     SetState(uint32_t newState);
    // Follows the current page's next link; the page left becomes the new
    // page's previous one. Returns the new page.
    uint32_t GoNext();
    // Follows the current page's previous link; returns the new page.
    uint32_t GoBack();
    // Swaps the current page for another that Back does not reach the old
    // one from: 0 when it is already current, else 1.
    uint32_t ChangeState(uint32_t newState);

private:
    struct Link {
        int32_t next, prev;
    };
    uint32_t          m_state = (uint32_t)-1;
    std::vector<Link> m_links;
};
