// The metered section: counts, names, timeouts and the waiters each count wakes.
#include "External/Src/Aural/win32/src/MeteredSection.h"
#include "TestWait.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Checks a counted section, where enter takes one count or times out and leave adds counts up to a
// maximum. Single-threaded tests poll with a zero timeout: 0 means a count was taken, 258
// (WAIT_TIMEOUT) that none was there. Threaded tests start Waiters, feed them through leave and
// compare how many passed. The section must stay open until its waiters are joined, so those tests
// keep them in an inner scope and close the section after it.
struct CreateCase {
    long        initial;
    long        maximum;
    const char* name;
    bool        made;
};

// Threads that each wait once on the section and count how many got through.
class Waiters {
public:
    Waiters(MeteredSection* section, int count) {
        for (int i = 0; i < count; ++i)
            mThreads.emplace_back([this, section] {
                // Counted before the wait, so the constructor's return means that each thread has
                // begun, not that it is already blocked in enter.
                InterlockedIncrement(&mStarted);
                if (MeteredSection::enter(section, INFINITE) == WAIT_OBJECT_0)
                    InterlockedIncrement(&mPassed);
            });
        while (mStarted < count)
            Sleep(1);
    }
    // The waits have no timeout, so a test must release at least one count for each waiter or the
    // join never returns.
    ~Waiters() {
        for (auto& t : mThreads)
            t.join();
    }
    // Waits until `count` waiters got through.
    bool waitPassed(long count) {
        TestWaitFor([&] { return mPassed >= count; });
        // Equality, not >=, so that one count waking two waiters fails the check.
        return mPassed == count;
    }
    long passed() const { return mPassed; }

private:
    std::vector<std::thread> mThreads;
    volatile LONG            mStarted = 0;
    volatile LONG            mPassed  = 0;
};

}  // namespace

TEST(MeteredSection, CreateChecksCountsAndName) {
    std::string tooLong(129, 'n');
    std::string longest(128, 'n');
    const CreateCase cases[] = {
        {0, 0, nullptr, false}, {5, 4, nullptr, false},         {-1, 4, nullptr, false},
        {0, -3, nullptr, false}, {0, 4, tooLong.c_str(), false}, {0, 1, nullptr, true},
        {4, 4, nullptr, true},  {0, 0xFFFF, longest.c_str(), true},
    };
    for (const CreateCase& c : cases) {
        // Cleared so that an error code left by an earlier case can't pass for this one's.
        SetLastError(0);
        MeteredSection* section = MeteredSection::create(c.initial, c.maximum, c.name);
        EXPECT_EQ(c.made, section != nullptr) << c.initial << " " << c.maximum;
        if (!c.made) {
            EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError()) << c.initial << " " << c.maximum;
        }
        // The refused cases pass null here, which close must accept.
        MeteredSection::close(section);
    }
    MeteredSection::close(nullptr);
}

TEST(MeteredSection, LeavePastTheMaximumFailsAndKeepsTheCount) {
    MeteredSection* section = MeteredSection::create(1, 2, nullptr);
    ASSERT_NE(nullptr, section);
    long previous = -1;
    EXPECT_TRUE(MeteredSection::leave(section, 1, &previous));
    EXPECT_EQ(1, previous);
    SetLastError(0);
    // The count is already 2, so one more would make 3, past the maximum.
    EXPECT_FALSE(MeteredSection::leave(section, 1, nullptr));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    EXPECT_FALSE(MeteredSection::leave(section, -1, nullptr));
    // Adding 0 is allowed even at the maximum and reports the count unchanged, which shows that
    // the two failed calls added nothing.
    EXPECT_TRUE(MeteredSection::leave(section, 0, &previous));
    EXPECT_EQ(2, previous);

    EXPECT_EQ(0u, MeteredSection::enter(section, 0));
    EXPECT_EQ(0u, MeteredSection::enter(section, 0));
    EXPECT_EQ(258u, MeteredSection::enter(section, 0));
    // Still 0: the enter that timed out did not push the count below zero.
    EXPECT_TRUE(MeteredSection::leave(section, 0, &previous));
    EXPECT_EQ(0, previous);
    MeteredSection::close(section);
}

TEST(MeteredSection, EnterWithoutWaitOnAnEmptySectionTimesOut) {
    MeteredSection* section = MeteredSection::create(0, 1, nullptr);
    ASSERT_NE(nullptr, section);
    EXPECT_EQ(258u, MeteredSection::enter(section, 0));
    EXPECT_EQ(258u, MeteredSection::enter(section, 5));
    MeteredSection::close(section);
}

TEST(MeteredSection, NamedSectionsShareOneCount) {
    MeteredSection* first  = MeteredSection::create(1, 1, "aural-test-shared");
    // The name exists already, so the initial 0 and maximum 5 given here have no effect: the enter
    // through second takes the count that first was created with.
    MeteredSection* second = MeteredSection::create(0, 5, "aural-test-shared");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(0u, MeteredSection::enter(second, 0));
    EXPECT_EQ(258u, MeteredSection::enter(first, 0));
    EXPECT_TRUE(MeteredSection::leave(first, 1, nullptr));
    EXPECT_FALSE(MeteredSection::leave(second, 1, nullptr));  // the existing maximum holds
    MeteredSection::close(first);
    MeteredSection::close(second);
}

TEST(MeteredSection, OneCountWakesExactlyOneOfTwoWaiters) {
    MeteredSection* section = MeteredSection::create(0, 10, nullptr);
    ASSERT_NE(nullptr, section);
    {
        Waiters waiters(section, 2);
        EXPECT_TRUE(MeteredSection::leave(section, 1, nullptr));
        EXPECT_TRUE(waiters.waitPassed(1));
        // Gives the second waiter time to slip through wrongly before the count is compared again.
        Sleep(50);
        EXPECT_EQ(1, waiters.passed());
        EXPECT_TRUE(MeteredSection::leave(section, 1, nullptr));
        EXPECT_TRUE(waiters.waitPassed(2));
    }
    // Two counts went in and two waiters took them, so nothing may be left over.
    EXPECT_EQ(258u, MeteredSection::enter(section, 0));
    MeteredSection::close(section);
}

TEST(MeteredSection, EightWaitersFedTwoAtATimeAllGetThrough) {
    // Releases come back to back, before the woken waiters have run: every
    // count must reach a waiter.
    MeteredSection* section = MeteredSection::create(0, 100, nullptr);
    ASSERT_NE(nullptr, section);
    {
        Waiters waiters(section, 8);
        // Four releases of 2 make 8 counts for 8 waiters, so a single lost wake leaves a thread
        // blocked and waitPassed(8) false.
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(MeteredSection::leave(section, 2, nullptr));
        EXPECT_TRUE(waiters.waitPassed(8));
    }
    EXPECT_EQ(258u, MeteredSection::enter(section, 0));
    MeteredSection::close(section);
}
