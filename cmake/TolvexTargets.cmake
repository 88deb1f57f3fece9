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
endfunction()

# A test executable registered with CTest. Label "nowindow" marks tests that need no
# window system; those also run under the sanitizer configuration.
function(tolvex_test name)
    cmake_parse_arguments(T "WINDOW" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    if(T_WINDOW)
        set(label window)
    else()
        set(label nowindow)
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS ${label} TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()
