/*
 * Asks the running test process about itself: its age in milliseconds, read twice so that the
 * second may not be smaller, and the absolute path of its program, whose file name must be that of
 * the test binary.
 */
#include <gtest/gtest.h>

#include "posix/process_info.h"

using namespace brevalon;

TEST(ProcessInfo, TellsThisProcessesAgeAndProgram) {
    auto age = ProcessInfo::ageMilliseconds();
    ASSERT_TRUE(age);
    EXPECT_GE(*age, 0);
    auto later = ProcessInfo::ageMilliseconds();
    ASSERT_TRUE(later);
    EXPECT_GE(*later, *age) << "the kernel's count, not a clock that can go back";
    auto program = ProcessInfo::executable();
    ASSERT_TRUE(program);
    EXPECT_TRUE(program->is_absolute());
    EXPECT_EQ(program->filename(), "brevalon_unit_tests");
}
