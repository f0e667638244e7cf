// The page history of multi-page windows.
#include "sk/ui/shared/UiInterfaceState.h"
#include "base/os/Err.h"

// Keeps a next and a previous page for each page, -1 meaning none, and moves the current page
// along these links. GoNext needs a next link set beforehand and records the way back that GoBack
// follows.
CUiInterfaceState::CUiInterfaceState(uint32_t pageCount) : m_links(pageCount, Link{-1, -1}) {}

CUiInterfaceState::CUiInterfaceState(uint32_t pageCount, uint32_t firstPage) : m_links(pageCount, Link{-1, -1}) {
    SetState(firstPage);
}

int32_t CUiInterfaceState::GetNextState() const {
    uint32_t fromState = m_state;
    ASSERT(ValidateState(fromState));
    return m_links[fromState].next;
}

int32_t CUiInterfaceState::GetPrevState() const {
    uint32_t fromState = m_state;
    ASSERT(ValidateState(fromState));
    return m_links[fromState].prev;
}

void CUiInterfaceState::SetNextState(uint32_t toState) {
    SetStateNext(m_state, toState);
}

void CUiInterfaceState::SetStateNext(uint32_t fromState, uint32_t toState) {
    ASSERT(ValidateState(fromState));
    ASSERT(fromState != toState);
    m_links[fromState].next = (int32_t)toState;
}

void CUiInterfaceState::SetStatePrev(uint32_t fromState, uint32_t toState) {
    ASSERT(ValidateState(fromState));
    ASSERT(fromState != toState);
    m_links[fromState].prev = (int32_t)toState;
}

void CUiInterfaceState::SetState(uint32_t newState) {
    ASSERT(ValidateState(newState));
    m_state = newState;
}

// With page 2 set as next of page 0, this stores 0 as the previous page of 2 and moves to 2, so
// GoBack returns to 0.
uint32_t CUiInterfaceState::GoNext() {
    uint32_t fromState = m_state;
    uint32_t toState   = (uint32_t)GetNextState();
    ASSERT(ValidateState(toState));
    SetStatePrev(toState, fromState);
    m_state = toState;
    return toState;
}

uint32_t CUiInterfaceState::GoBack() {
    uint32_t toState = (uint32_t)GetPrevState();
    ASSERT(ValidateState(toState));
    m_state = toState;
    return toState;
}

// Puts newState in the current page's place: after going from 0 to 1, changing to 2 links 0 and 2,
// and GoBack skips 1. Returns 0 when nothing changes.
uint32_t CUiInterfaceState::ChangeState(uint32_t newState) {
    ASSERT(ValidateState(newState));
    if (newState == m_state)
        return 0;
    int32_t prev = ValidateState(m_state) ? m_links[m_state].prev : -1;
    if (prev >= 0)
        SetStateNext((uint32_t)prev, newState);
    m_links[newState].prev = prev;
    m_state                = newState;
    return 1;
}
