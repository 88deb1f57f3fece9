# Shared precompiled headers. Nearly every source file includes the same Qt, standard library
# and Google Test headers, and parsing them again for each file is a large share of the build's
# time. Each kind of target reuses one precompiled header, built once by a host target of that
# kind:
#   core         core libraries (tolvex_core_library) and other targets without Qt Widgets
#   window       targets that link Qt Widgets
#   core_test    tests (targets that link Google Test) without Qt Widgets
#   window_test  tests that link Qt Widgets
# A core library always gets the core header, even if it linked Qt Widgets, so its widget
# guard (cmake/no-widgets) still stops a widget include.
#
# GCC takes a reused header only when the macros it depends on are defined alike: every target
# links Qt Core (QT_CORE_LIB) and has QT_NO_KEYWORDS, and a mismatch is warned about
# (-Winvalid-pch, an error with TOLVEX_WERROR) instead of silently costing the time.
# Qt Test stays out of the headers: its macros depend on each target's QT_TESTCASE_BUILDDIR.

set(TOLVEX_PCH_CORE_HEADERS
    <algorithm> <array> <cstddef> <cstdint> <deque> <functional> <map> <memory> <optional>
    <set> <span> <string> <utility> <vector>
    <QtCore/QByteArray> <QtCore/QCoreApplication> <QtCore/QDateTime> <QtCore/QDir>
    <QtCore/QElapsedTimer> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QObject> <QtCore/QPointer>
    <QtCore/QString> <QtCore/QStringList> <QtCore/QStringView> <QtCore/QTemporaryDir>
    <QtCore/QTimer>)
set(TOLVEX_PCH_WINDOW_HEADERS
    <QtGui/QAction> <QtWidgets/QApplication> <QtWidgets/QBoxLayout> <QtWidgets/QCheckBox>
    <QtWidgets/QDialog> <QtWidgets/QGroupBox> <QtWidgets/QLabel> <QtWidgets/QLineEdit>
    <QtWidgets/QListWidget> <QtWidgets/QMenu> <QtWidgets/QPushButton> <QtWidgets/QSpinBox>
    <QtWidgets/QTabWidget> <QtWidgets/QToolButton> <QtWidgets/QWidget>)
set(TOLVEX_PCH_TEST_HEADERS <gtest/gtest.h>)

# The host targets: object libraries with no code of their own.
set(_pch_source ${PROJECT_BINARY_DIR}/pch/PrecompiledHeaderHost.cpp)
file(CONFIGURE OUTPUT ${_pch_source} CONTENT "// Host of a shared precompiled header.\n")
foreach(kind core window core_test window_test)
    set(host tolvex_pch_${kind})
    add_library(${host} OBJECT ${_pch_source})
    set_target_properties(${host} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
    target_compile_definitions(${host} PRIVATE QT_NO_KEYWORDS)
    set(headers ${TOLVEX_PCH_CORE_HEADERS})
    if(kind MATCHES "^core")
        target_include_directories(${host} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/no-widgets)
        target_link_libraries(${host} PRIVATE Qt6::Core)
    else()
        list(APPEND headers ${TOLVEX_PCH_WINDOW_HEADERS})
        target_link_libraries(${host} PRIVATE Qt6::Widgets Qt6::Gui Qt6::Core)
    endif()
    if(kind MATCHES "_test$")
        list(APPEND headers ${TOLVEX_PCH_TEST_HEADERS})
        target_link_libraries(${host} PRIVATE GTest::gtest)
        # Built like the tests that reuse it (GCC takes the header only with matching options).
        target_compile_options(${host} PRIVATE ${TOLVEX_TEST_COMPILE_OPTIONS})
    endif()
    target_precompile_headers(${host} PRIVATE ${headers})
endforeach()

# Whether a target links a library whose name matches, directly or through the project's own
# libraries.
function(_tolvex_links target pattern out)
    set(seen)
    set(todo ${target})
    while(todo)
        list(POP_FRONT todo current)
        if(current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(type ${current} TYPE)
        set(links)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(direct ${current} LINK_LIBRARIES)
            if(direct)
                list(APPEND links ${direct})
            endif()
        endif()
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        if(interface)
            list(APPEND links ${interface})
        endif()
        foreach(link IN LISTS links)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
            if(link MATCHES "${pattern}")
                set(${out} TRUE PARENT_SCOPE)
                return()
            endif()
            if(TARGET ${link})
                get_target_property(imported ${link} IMPORTED)
                if(NOT imported)
                    list(APPEND todo ${link})
                endif()
            endif()
        endforeach()
    endwhile()
    set(${out} FALSE PARENT_SCOPE)
endfunction()

function(_tolvex_targets_in dir out)
    get_directory_property(targets DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
    get_directory_property(subdirs DIRECTORY ${dir} SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _tolvex_targets_in(${sub} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Gives every compiled target of the project the shared header of its kind. Called once, after
# all targets exist, so new targets need nothing of their own. A target opts out with the
# property DISABLE_PRECOMPILE_HEADERS.
function(tolvex_use_precompiled_headers)
    _tolvex_targets_in(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
           OR target MATCHES "^tolvex_pch_")
            continue()
        endif()
        get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
        if(disabled)
            continue()
        endif()
        get_target_property(core ${target} TOLVEX_CORE_LIBRARY)
        if(core)
            set(kind core)
        else()
            _tolvex_links(${target} "^Qt6?::Widgets$" widgets)
            if(widgets)
                set(kind window)
            else()
                set(kind core)
            endif()
        endif()
        _tolvex_links(${target} "^GTest::" test)
        if(test)
            string(APPEND kind _test)
        endif()
        target_precompile_headers(${target} REUSE_FROM tolvex_pch_${kind})
        if(kind MATCHES "_test$")
            # The test header is built with the tests' own options, and GCC must read it with
            # the options it was built with (other optimisation settings can even crash it), so
            # every target that reuses it - tests, their support libraries, the benchmarks'
            # drivers - takes them. The code a benchmark measures lives in the libraries.
            target_compile_options(${target} PRIVATE ${TOLVEX_TEST_COMPILE_OPTIONS})
        endif()
        if(type STREQUAL "EXECUTABLE")
            # A program's or a test's classes with signals live in the libraries, so its moc
            # file is empty, and loading the shared header would cost more than compiling it.
            get_target_property(autogen_dir ${target} AUTOGEN_BUILD_DIR)
            if(NOT autogen_dir)
                get_target_property(binary_dir ${target} BINARY_DIR)
                set(autogen_dir ${binary_dir}/${target}_autogen)
            endif()
            set_source_files_properties(${autogen_dir}/mocs_compilation.cpp TARGET_DIRECTORY ${target}
                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
        # Qt's keywords (signals, slots, emit) are off in the whole project; a target that
        # links no core library gets that here, as the shared header was built with it.
        target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
    endforeach()
endfunction()
