// The tests run in the program's floating-point environment, which the program asks for
// first thing in main; children forked by the tests inherit it, and a child started
// again on Windows asks for it here too.
#include <gtest/gtest.h>

#include "runtime/fp/fpenv.h"
#include "tests/support/child.h"

int main(int argc, char** argv) {
    rt_fpinit();
    testing::InitGoogleTest(&argc, argv);
    if (in_child()) {  // its standard output is the code's alone
        testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
        delete listeners.Release(listeners.default_result_printer());
    }
    return RUN_ALL_TESTS();
}
