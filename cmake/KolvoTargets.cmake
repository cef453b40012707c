# Target helpers shared by every layer, test and benchmark folder.
#
# Sources are globbed per folder, so adding a class means adding its files;
# the CMakeLists of a layer only names the target and what it links.

set(KOLVO_WARNINGS -Wall -Wextra -Werror)

# Compile settings of the project's own code (not of generated code).
function(kolvo_own_code target)
  target_compile_options(${target} PRIVATE ${KOLVO_WARNINGS})
endfunction()

# kolvo_add_layer(<target> [DEPS <libs>...] [EXCLUDE <regex>...])
# A static library of every .cpp and .c file below the current folder.
function(kolvo_add_layer target)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(rx IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${rx}")
  endforeach()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  kolvo_own_code(${target})
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# kolvo_add_test(<target> [SOURCES <files>...] [DEPS <libs>...] [NO_MAIN])
# A GoogleTest executable of the given sources (default: every .cpp file in the
# current folder, not recursing); each test is discovered by CTest and runs in
# its own process. Message files are copied beside the binary.
function(kolvo_add_test target)
  cmake_parse_arguments(ARG "NO_MAIN" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  kolvo_own_code(${target})
  # Optimised, the compiler inlines the standard library's and Boost's code
  # into long test bodies and reports it as maybe uninitialized, which system
  # headers do not silence: a warning in tests, still an error everywhere else.
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Wno-error=maybe-uninitialized>)
  if(ARG_NO_MAIN)
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  if(TARGET kolvo_resources)
    add_dependencies(${target} kolvo_resources)
  endif()
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()

# kolvo_check_position_independent(<shared library target>)
# Fails the configuration when a static or object library of the project that
# goes into the shared library is not built position-independent.
function(kolvo_check_position_independent target)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" current "${current}")
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue ${aliased})
      continue()
    endif()
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type ${current} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
      get_target_property(pic ${current} POSITION_INDEPENDENT_CODE)
      if(NOT pic)
        message(FATAL_ERROR "${current} goes into ${target} but is not position-independent")
      endif()
    endif()
    get_target_property(links ${current} LINK_LIBRARIES)
    if(links)
      list(APPEND queue ${links})
    endif()
  endwhile()
endfunction()
