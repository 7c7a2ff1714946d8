# tagwerk_folder(<folder> [DEPS lib...] [EXCLUDE subfolder...])
# Builds src/<folder> as the static library tw_<folder> from every source file in it
# (subfolders included, but for the EXCLUDE subfolders, which build a library of their
# own). A nested folder names its library with "_" for "/": air/iso15693 builds
# tw_air_iso15693. A folder without sources yet builds nothing.
function(tagwerk_folder folder)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  string(REPLACE "/" "_" lib "${folder}")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(sub ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
    list(FILTER hdrs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_library(tw_${lib} STATIC ${srcs} ${hdrs})
  target_include_directories(tw_${lib} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(tw_${lib} PUBLIC Qt6::Widgets ${ARG_DEPS})
endfunction()

# What the test programs' own code costs to compile. Their checks are the same
# at any optimisation, so the test sources are built for debugging with line
# tables (-Og -g1: about a third of the compile time of -O2 -g; a failure's
# backtrace still names file and line), while the code under test keeps the
# build type's flags; and the outside headers that every test file includes
# are precompiled once for all test programs.
set(TAGWERK_TEST_OPTIMIZE "-Og -g1" CACHE STRING
    "Optimisation and debug flags of the test programs' own sources (empty: the build type's)")
option(TAGWERK_TEST_PCH "Precompile GoogleTest, nlohmann/json and Qt Widgets for the test programs" ON)
set(TAGWERK_TEST_PCH_HEADERS
    <gtest/gtest.h> <nlohmann/json.hpp>
    <QApplication> <QCheckBox> <QComboBox> <QCoreApplication> <QDir> <QFile> <QGroupBox> <QLabel>
    <QLineEdit> <QListWidget> <QPlainTextEdit> <QPushButton> <QRadioButton> <QString> <QStringList>
    <QTemporaryDir> <QTextEdit> <QTimer> <QWidget>
    <functional> <memory> <string> <vector>)

# tagwerk_test_sources(<target> [REUSE_FROM <target>]): the settings above,
# for a target built from test sources. With REUSE_FROM the target takes the
# other target's precompiled header instead of making its own: the test
# programs all compile with the same flags, so one header serves them all.
function(tagwerk_test_sources target)
  cmake_parse_arguments(ARG "" "REUSE_FROM" "" ${ARGN})
  separate_arguments(flags UNIX_COMMAND "${TAGWERK_TEST_OPTIMIZE}")
  foreach(flag ${flags})
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${flag}>)
  endforeach()
  if(TAGWERK_TEST_PCH)
    if(ARG_REUSE_FROM)
      target_precompile_headers(${target} REUSE_FROM ${ARG_REUSE_FROM})
    else()
      list(TRANSFORM TAGWERK_TEST_PCH_HEADERS PREPEND "$<$<COMPILE_LANGUAGE:CXX>:" OUTPUT_VARIABLE headers)
      list(TRANSFORM headers APPEND ">")
      target_precompile_headers(${target} PRIVATE ${headers})
    endif()
    # ccache caches compiles that use a precompiled header only with these
    # sloppinesses (its manual, "Precompiled headers").
    get_target_property(launcher ${target} CXX_COMPILER_LAUNCHER)
    if(launcher MATCHES "ccache")
      set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
        "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${launcher}")
    endif()
  endif()
endfunction()

# tagwerk_test(<folder> [DEPS lib...])
# One GoogleTest executable per tests/<folder>, with the shared offscreen main.
function(tagwerk_test folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  foreach(dep ${ARG_DEPS})
    if(NOT TARGET ${dep})
      message(STATUS "tests/${folder}: ${dep} not built yet, tests skipped")
      return()
    endif()
  endforeach()
  set(exe test_${folder})
  add_executable(${exe} ${srcs})
  target_link_libraries(${exe} PRIVATE tw_test_support ${ARG_DEPS} GTest::gtest)
  tagwerk_test_sources(${exe} REUSE_FROM tw_test_support)
  gtest_discover_tests(${exe}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
