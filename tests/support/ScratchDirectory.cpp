#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

namespace testsupport {

namespace {

// "prefix-pid", and "-Suite.Test" while a test runs; the '/' of parameterised names would make
// nested directories, so it becomes '-'.
std::string directoryName(const std::string& prefix) {
    std::string name = prefix + "-" + std::to_string(::getpid());
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        std::string testName = std::string(test->test_suite_name()) + "." + test->name();
        std::replace(testName.begin(), testName.end(), '/', '-');
        name += "-" + testName;
    }
    return name;
}

}  // namespace

ScratchDirectory::ScratchDirectory(const std::string& prefix)
    : m_path(std::filesystem::temp_directory_path() / directoryName(prefix)) {
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code
        ignored;  // a destructor cannot report it; what is left is in the system's temporary directory
    std::filesystem::remove_all(m_path, ignored);
}

}  // namespace testsupport
