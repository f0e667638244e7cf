// Entry of every test executable.
#include <gtest/gtest.h>
#include <windows.h>

int main(int argc, char** argv) {
    // No system error boxes: a crash must end the test process, not wait for a person.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
