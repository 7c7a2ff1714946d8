# tagwerk_folder(<folder> [DEPS lib...] [EXCLUDE subfolder...])
# Builds src/<folder> as the static library tw_<folder> from every source file in it
# (subfolders included, but for the EXCLUDE subfolders, which build a library of their
# own). A folder without sources yet builds nothing.
function(tagwerk_folder folder)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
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
  add_library(tw_${folder} STATIC ${srcs} ${hdrs})
  target_include_directories(tw_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(tw_${folder} PUBLIC Qt6::Widgets ${ARG_DEPS})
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
  gtest_discover_tests(${exe}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
