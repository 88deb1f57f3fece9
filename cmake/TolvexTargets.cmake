# Helpers that keep the split between the core and the windows enforced by the build.

# A core library (link, model, events, users, maps, shell and their common base) may use
# Qt Core, Network and SerialPort, never Qt Widgets. Its include path starts with a folder
# that shadows the Qt Widgets configuration header with one that stops the compiler, so a
# widget include in core code fails to build instead of creeping in.
function(tolvex_core_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} BEFORE PRIVATE
        $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/cmake/no-widgets>)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions(${name} PUBLIC QT_NO_KEYWORDS)
    set_property(TARGET ${name} PROPERTY TOLVEX_CORE_LIBRARY ON)
endfunction()

# The tests the sanitizer configuration runs (ctest -L nowindow -LE "realtime|nosanitizer") with
# the programs they start, so that configuration builds only those: cmake --build <dir> --target
# nowindow_tests. Label "nosanitizer" marks a window-less test whose code under test the
# sanitizers already see through other tests, and which would cost that build the whole program.
add_custom_target(nowindow_tests)

# A test executable registered with CTest. Label "nowindow" marks tests that need no
# window system; those also run under the sanitizer configuration.
function(tolvex_test name)
    cmake_parse_arguments(T "WINDOW" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} tolvex_test_support GTest::gtest GTest::gtest_main)
    # A test derives from its fixture, which lives in the file's anonymous namespace. GCC accepts
    # that in the main file but warns once a unity build includes the file like a header.
    target_compile_options(${name} PRIVATE $<$<BOOL:$<TARGET_PROPERTY:UNITY_BUILD>>:-Wno-subobject-linkage>)
    if(T_WINDOW)
        set(label window)
    else()
        set(label nowindow)
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS ${label} TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1")
    # The folder may still add a label (realtime) after this call: sort the test at its end.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _tolvex_sort_test [[${name}]])")
endfunction()

function(_tolvex_sort_test name)
    get_test_property(${name} LABELS labels)
    if("realtime" IN_LIST labels)
        # A real-time test mostly waits on the line for minutes: started first, the other
        # tests run beside it instead of after it.
        set_tests_properties(${name} PROPERTIES COST 1000)
    elseif("nowindow" IN_LIST labels AND NOT "nosanitizer" IN_LIST labels)
        add_dependencies(nowindow_tests ${name})
    endif()
endfunction()
