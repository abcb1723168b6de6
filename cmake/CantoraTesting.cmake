find_package(GTest REQUIRED)
include(GoogleTest)

# cantora_test_suite(NAME SOURCES files... LIBRARIES libs... [LABELS labels...])
# One GoogleTest program per area of the tree; every test case becomes a CTest test.
function(cantora_test_suite name)
    cmake_parse_arguments(SUITE "" "" "SOURCES;LIBRARIES;LABELS" ${ARGN})
    add_executable(${name} ${SUITE_SOURCES})
    target_link_libraries(${name} PRIVATE ${SUITE_LIBRARIES} cantora_test_support cantora_leak_suppressions GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        CANTORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        CANTORA_BINARY_DIR="${PROJECT_BINARY_DIR}"
        CANTORA_RESOURCE_DIR="${CANTORA_RESOURCE_DIR}")
    set(properties ENVIRONMENT "CANTORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    if(SUITE_LABELS)
        list(APPEND properties LABELS "${SUITE_LABELS}")
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
