// Linked into every test program: before each test the file layer forgets
// what it held about directories, so that a test sees the files as a new
// run would, whichever tests ran before it (and in a repeated run).
#include <gtest/gtest.h>

#include "platform/host_files.h"

namespace {

struct BetweenTests : ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { pd::forgetHeldFileState(); }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new BetweenTests);
    return true;
}();

}  // namespace
