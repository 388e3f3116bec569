# Shared helpers for the module CMakeLists files.

set(KORAVEN_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
if(KORAVEN_WERROR)
  list(APPEND KORAVEN_WARNINGS -Werror)
endif()
set(KORAVEN_FLOAT_FLAGS -ffp-contract=off)

# koraven_module(<target> DEPS <targets...>)
# An object library of every .cpp in the calling folder (recursively). Components
# register themselves from static initialisers, so modules are object libraries:
# every object is linked into the programs that use the module.
function(koraven_module target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} OBJECT ${srcs})
  set_property(TARGET ${target} PROPERTY KORAVEN_DEPS ${ARG_DEPS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${KORAVEN_WARNINGS})
  target_compile_options(${target} PUBLIC ${KORAVEN_FLOAT_FLAGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# Collects the modules a list of modules needs, each once, dependencies last.
function(koraven_module_closure out)
  set(result "")
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue lib)
    if(NOT TARGET ${lib})
      continue()
    endif()
    get_target_property(kind ${lib} TYPE)
    if(NOT kind STREQUAL "OBJECT_LIBRARY")
      continue()
    endif()
    list(REMOVE_ITEM result ${lib})
    list(APPEND result ${lib})
    get_target_property(deps ${lib} KORAVEN_DEPS)
    if(deps)
      list(APPEND queue ${deps})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Links modules (and every module they need) into a program, each exactly once.
function(koraven_link_modules target)
  koraven_module_closure(mods ${ARGN})
  foreach(lib IN LISTS mods)
    target_link_libraries(${target} PRIVATE ${lib})
  endforeach()
endfunction()

# koraven_test(<name> SOURCES <files...> MODULES <targets...> [LIBS <libs...>])
function(koraven_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;MODULES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KORAVEN_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  koraven_link_modules(${name} ${ARG_MODULES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # The repository root and the game binary are built in; the environment variables
  # KORAVEN_ROOT and KORAVEN_BIN override them where a test reads them.
  target_compile_definitions(${name} PRIVATE
    KORAVEN_TEST_ROOT="${PROJECT_SOURCE_DIR}" KORAVEN_TEST_BIN="${CMAKE_BINARY_DIR}/koraven")
  include(GoogleTest)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "KORAVEN_ROOT=${PROJECT_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()


# koraven_bench(<name> SOURCES <files...> MODULES <targets...> [LIBS <libs...>])
function(koraven_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;MODULES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KORAVEN_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  koraven_link_modules(${name} ${ARG_MODULES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
