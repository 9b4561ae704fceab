# One library per folder: tess_module(<target> <folder> [DEPS ...]).
# Sources are every .cpp in the folder; a folder of headers only becomes an INTERFACE library.
function(tess_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In a unity source every .cpp is an included file, where GCC takes a class holding a type
    # of its own file's anonymous namespace for one a header would share.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(TESSARIN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

function(tess_module target folder)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.qrc)
  file(GLOB _headers CONFIGURE_DEPENDS ${folder}/*.h)
  if(_sources)
    add_library(${target} STATIC ${_sources} ${_headers})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${target} PUBLIC ${M_DEPS})
    tess_warnings(${target})
    tess_unity_alone(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${target} INTERFACE ${M_DEPS})
  endif()
endfunction()

# One test program per folder of tests/, registered with ctest.
function(tess_test target folder)
  cmake_parse_arguments(T "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  add_executable(${target} ${_sources})
  # Each test source keeps its names in a namespace of its own, so a unity source can hold many.
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE 16)
  if(TESSARIN_TESTS_UNOPTIMIZED)
    # The code under test keeps the build's optimisation; only the test bodies are left as written.
    target_compile_options(${target} PRIVATE -O0)
  endif()
  target_link_libraries(${target} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main tess_sanitizer_reports)
  tess_warnings(${target})
  tess_unity_alone(${target})
  # Discovered once the folder's list is read, so that the cases registered by then with a
  # wrapper of their own (tess_wrapped_test) are left out.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _tess_discover_tests [[${target}]] [[${T_LABELS}]])")
endfunction()

include(GoogleTest)
function(_tess_discover_tests target labels)
  get_target_property(_wrapped ${target} TESS_WRAPPED_CASES)
  set(_filter)
  if(_wrapped)
    list(JOIN _wrapped ":" _wrapped)
    set(_filter TEST_FILTER "-${_wrapped}")
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 ${_filter}
    PROPERTIES LABELS "${labels}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    # A second variable goes through its own property: list values do not survive test discovery.
    ENVIRONMENT_MODIFICATION "TESS_ARTIFACTS=set:${PROJECT_BINARY_DIR}/artifacts")
endfunction()

# Cases of a test program that run only where a wrapper sets them up (a private X server, keyring
# or accessibility stack): tess_wrapped_test(<name> <program> <gtest filter> <wrapper command>...)
# registers them once, as <name>, run by the wrapper; the program's own discovery leaves them out
# rather than list them a second time, bare, where they could only be skipped. A wrapper that
# cannot set them up says so on a line beginning "setup: ", which ctest names as the failure.
function(tess_wrapped_test name program filter)
  add_test(NAME ${name} COMMAND ${ARGN} $<TARGET_FILE:${program}> --gtest_filter=${filter})
  set_tests_properties(${name} PROPERTIES FAIL_REGULAR_EXPRESSION "setup: ")
  set_property(TARGET ${program} APPEND PROPERTY TESS_WRAPPED_CASES ${filter})
endfunction()

include(UnityAlone)
# Marks the target's sources listed in TESS_UNITY_ALONE to be compiled on their own.
function(tess_unity_alone target)
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  foreach(_source IN LISTS _sources)
    cmake_path(ABSOLUTE_PATH _source BASE_DIRECTORY ${_dir} OUTPUT_VARIABLE _path)
    cmake_path(RELATIVE_PATH _path BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    if(_path IN_LIST TESS_UNITY_ALONE)
      set_source_files_properties(${_source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
