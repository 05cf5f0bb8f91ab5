// The tests run in the program's floating-point environment, which the program asks for
// first thing in main; children forked by the tests inherit it.
#include <gtest/gtest.h>

#include "runtime/fpenv.h"

int main(int argc, char** argv) {
    rt_fpinit();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
