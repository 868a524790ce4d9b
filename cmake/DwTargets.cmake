# Shared settings for every project target: warnings, sanitizers, include root.

add_library(dw_options INTERFACE)
target_compile_options(dw_options INTERFACE -Wall -Wextra -Wshadow -Wconversion)
if(DW_WERROR)
  target_compile_options(dw_options INTERFACE -Werror)
endif()
if(DW_ALLOC_FAILURE)
  target_compile_definitions(dw_options INTERFACE DW_ALLOC_FAILURE)
endif()
if(DW_SANITIZE)
  set(_dw_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(dw_options INTERFACE ${_dw_san})
  target_link_options(dw_options INTERFACE ${_dw_san})
endif()

# dw_library(<name> DEPENDS <libs...>)
# One static library per folder: every .cpp of the calling folder.
function(dw_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT _sources)
    # A folder without sources yet still passes its dependencies on.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/lib")
    target_link_libraries(${name} INTERFACE dw_options ${ARG_DEPENDS})
    return()
  endif()
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/lib")
  target_link_libraries(${name} PUBLIC dw_options ${ARG_DEPENDS})
endfunction()

# dw_test_suite(<name> DEPENDS <libs...> [POSIX_ONLY <files...>])
# One GoogleTest executable per test folder: every .cpp of the calling folder.
# POSIX_ONLY files drive the system through POSIX test fixtures (forked
# children, pseudo-terminals, descriptor redirection, BSD socket peers) and
# are left out of the Windows build.
function(dw_test_suite name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;POSIX_ONLY" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(WIN32)
    foreach(_file IN LISTS ARG_POSIX_ONLY)
      list(REMOVE_ITEM _sources "${CMAKE_CURRENT_SOURCE_DIR}/${_file}")
    endforeach()
  endif()
  if(NOT _sources)
    return()
  endif()
  add_executable(${name} ${_sources})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE dw_options ${ARG_DEPENDS} GTest::gtest GTest::gtest_main)
  if(WIN32)
    target_compile_options(${name} PRIVATE -include "${PROJECT_SOURCE_DIR}/tests/support/windows_compat.h")
  endif()
  if(CMAKE_CROSSCOMPILING)
    # Under an emulator every start is costly: one CTest test per suite.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "DW_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    return()
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "DW_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
