# Build helpers shared by every component.

# Test code (test programs, the test-only libraries, Testing/) is compiled with -O1: the code under
# test keeps -O2, and the second level costs test files (large bodies of assertions) a third more
# compile time for nothing a test needs.
set(ORVEXA_TEST_CODE_OPTIONS "$<$<CONFIG:RelWithDebInfo,Release>:-O1>")

# ORVEXA_SKIP_DIRS: folder names to leave out of the build (a developer's half-made component).
set(ORVEXA_SKIP_DIRS "" CACHE STRING "Folder names to leave out of the build")

# Adds every direct subfolder of DIR (or DIR itself) that holds a CMakeLists.txt.
function(orvexa_add_subdirectories dir)
  set(path "${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
  get_filename_component(leaf "${dir}" NAME)
  if(NOT IS_DIRECTORY "${path}" OR leaf IN_LIST ORVEXA_SKIP_DIRS)
    return()
  endif()
  if(EXISTS "${path}/CMakeLists.txt")
    add_subdirectory("${dir}")
    return()
  endif()
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${path}" "${path}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${path}/${child}")
      orvexa_add_subdirectories("${dir}/${child}")
    endif()
  endforeach()
endfunction()

# Each component carries the project version compiled in; OrvexaComponentVersion() exports it.
function(_orvexa_add_version target)
  set(src "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.cpp")
  file(CONFIGURE OUTPUT "${src}" CONTENT
"extern \"C\" __attribute__((visibility(\"default\"))) const char* OrvexaComponentVersion()
{
    return \"${PROJECT_VERSION}\";
}
")
  target_sources(${target} PRIVATE "${src}")
endfunction()

# UNITY targets compile their sources in batches of eight files per compiler run: most of a
# compile is reading the Qt headers, which a batch reads once. A target takes UNITY when its
# files keep their file-local names apart (a batch is one translation unit).
function(_orvexa_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# orvexa_library(<name> [SHARED|STATIC|INTERFACE] [COM_SERVER] [TEST_ONLY] [UNITY]
#                SOURCES ... PUBLIC_LIBS ... PRIVATE_LIBS ...)
# COM_SERVER libraries hide every symbol but their exports so that they can be unloaded, and
# are registered by scripts/run. TEST_ONLY libraries are neither installed nor registered.
function(orvexa_library name)
  cmake_parse_arguments(ARG "SHARED;STATIC;INTERFACE;COM_SERVER;TEST_ONLY;UNITY" ""
                        "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(ARG_INTERFACE)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_LIBS})
    return()
  endif()
  if(ARG_STATIC)
    add_library(${name} STATIC ${ARG_SOURCES})
  else()
    add_library(${name} SHARED ${ARG_SOURCES})
    _orvexa_add_version(${name})
    if(NOT ARG_TEST_ONLY)
      install(TARGETS ${name} LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")
    endif()
  endif()
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  if(ARG_UNITY)
    _orvexa_unity(${name})
  endif()
  if(ARG_TEST_ONLY)
    target_compile_options(${name} PRIVATE ${ORVEXA_TEST_CODE_OPTIONS})
  endif()
  if(ARG_COM_SERVER)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden
                                             VISIBILITY_INLINES_HIDDEN ON)
    target_compile_options(${name} PRIVATE -fno-gnu-unique)
    if(NOT ARG_TEST_ONLY)
      set_property(GLOBAL APPEND PROPERTY ORVEXA_COM_SERVERS ${name})
    endif()
  endif()
endfunction()

# orvexa_program(<name> SOURCES ... LIBS ...)
function(orvexa_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  install(TARGETS ${name} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
endfunction()

# orvexa_test(<name> [GUI] [PER_CASE] [UNITY] SOURCES ... LIBS ... [ENVIRONMENT ...] [RUN_ALONE <filter>])
# One GoogleTest program per component, run under CTest with offscreen Qt. GUI tests get a
# QApplication, the others a QCoreApplication. CTest runs each program as one test: every case
# gets a fresh registry and home from its fixture, so starting a process (libraries, Qt) once per
# case only cost time; a failure still names its case in the program's output. A PER_CASE program
# runs each case in a process of its own (cases that leave process-wide state behind). Cases that
# match the GoogleTest filter RUN_ALONE run while no other test runs (soaks whose short line
# time-outs model an instrument that answers in time). WHOLE_PROGRAM, the default, is still taken.
function(orvexa_test name)
  if(NOT ORVEXA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI;PER_CASE;UNITY;WHOLE_PROGRAM" "RUN_ALONE" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE OrvexaTestMainGui Qt6::Test)
  else()
    target_link_libraries(${name} PRIVATE OrvexaTestMain)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} OrvexaTesting GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  if(ARG_UNITY)
    _orvexa_unity(${name})
  endif()
  target_compile_options(${name} PRIVATE ${ORVEXA_TEST_CODE_OPTIONS})
  set(environment QT_QPA_PLATFORM=offscreen "ORVEXA_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${ARG_ENVIRONMENT})
  if(NOT ARG_PER_CASE)
    if(ARG_RUN_ALONE)
      add_test(NAME ${name} COMMAND ${name} "--gtest_filter=-${ARG_RUN_ALONE}")
      add_test(NAME ${name}.RunAlone COMMAND ${name} "--gtest_filter=${ARG_RUN_ALONE}")
      set_tests_properties(${name}.RunAlone PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 600
                                                       RUN_SERIAL TRUE LABELS gtest-program)
    else()
      add_test(NAME ${name} COMMAND ${name})
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 900 LABELS gtest-program)
    return()
  endif()
  # Discovery writes a list-valued property out as separate words (the tests then got the first
  # variable only and no time-out), so the whole environment is set by a script CTest runs once the
  # discovered tests are known. The single values below also reach a test left out of that list.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_TESTS
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen
               TIMEOUT 300)
  # GoogleTest's filter as a CTest pattern: '.' and '*' as GoogleTest means them, ':' between
  # alternatives.
  string(REPLACE "." "\\." run_alone "${ARG_RUN_ALONE}")
  string(REPLACE "*" ".*" run_alone "${run_alone}")
  string(REPLACE ":" "|" run_alone "${run_alone}")
  file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake" @ONLY CONTENT
"if(${name}_TESTS)
  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==] TIMEOUT 300)
  if(NOT [==[${run_alone}]==] STREQUAL \"\")
    foreach(test IN LISTS ${name}_TESTS)
      if(test MATCHES [==[^(${run_alone})$]==])
        set_tests_properties(\${test} PROPERTIES RUN_SERIAL TRUE)
      endif()
    endforeach()
  endif()
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
               "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
endfunction()

# orvexa_benchmark(<name> SOURCES ... LIBS ...)
function(orvexa_benchmark name)
  if(NOT ORVEXA_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES AUTOMOC ON
                                           RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endfunction()

# Writes share/orvexa/com-servers.txt: the libraries that scripts/run registers.
function(orvexa_write_component_list)
  get_property(servers GLOBAL PROPERTY ORVEXA_COM_SERVERS)
  set(lines "")
  foreach(s IN LISTS servers)
    string(APPEND lines "$<TARGET_FILE_NAME:${s}>\n")
  endforeach()
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/share/orvexa/com-servers.txt" CONTENT "${lines}")
  install(FILES "${CMAKE_BINARY_DIR}/share/orvexa/com-servers.txt"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/orvexa")
endfunction()

# orvexa_fuzz_replay(<program> TEST <test name> SOURCES ... LIBS ... CORPUS <seed folder>
#                    MUTATIONS <count> [GUI] [QUICK] [TIMEOUT <seconds>] [ENVIRONMENT ...])
# A fuzz entry point (LLVMFuzzerTestOneInput) built with the replay main of Testing/FuzzReplay:
# CTest runs it over its seeds and <count> deterministic mutations of them (GUI: offscreen).
# Every replay joins the target fuzz_replays and the test label fuzz-replay, which
# scripts/fuzz-sanitized builds and runs under the sanitizers. QUICK replays (readers of the
# platform layer, which link little) also join fuzz_replays_quick and the label
# fuzz-replay-quick: what CI's cold run can afford (scripts/fuzz-sanitized --quick).
function(orvexa_fuzz_replay program)
  if(NOT ORVEXA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI;QUICK" "TEST;CORPUS;MUTATIONS;TIMEOUT" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_executable(${program} ${ARG_SOURCES})
  target_link_libraries(${program} PRIVATE OrvexaFuzzReplay ${ARG_LIBS})
  add_test(NAME ${ARG_TEST} COMMAND ${program} "${ARG_CORPUS}" ${ARG_MUTATIONS})
  set(labels fuzz-replay)
  if(ARG_QUICK)
    list(APPEND labels fuzz-replay-quick)
    if(NOT TARGET fuzz_replays_quick)
      add_custom_target(fuzz_replays_quick)
    endif()
    add_dependencies(fuzz_replays_quick ${program})
  endif()
  set_tests_properties(${ARG_TEST} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${labels}")
  if(ARG_GUI)
    list(APPEND ARG_ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  endif()
  if(ARG_ENVIRONMENT)
    set_tests_properties(${ARG_TEST} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  if(NOT TARGET fuzz_replays)
    add_custom_target(fuzz_replays)
  endif()
  add_dependencies(fuzz_replays ${program})
endfunction()

# A target whose own files declare no meta-object (Q_OBJECT, Q_GADGET, Q_NAMESPACE) gets no moc
# step: its autogen step and the moc file it compiles cost a cold build minutes and yield nothing.
# moc looks at a target's listed files and at the header beside each source; so does this scan.
# It runs when CMake configures: the first Q_OBJECT in such a target needs `cmake` run again.
function(_orvexa_needs_moc target result)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(${result} FALSE PARENT_SCOPE)
  foreach(src IN LISTS sources)
    if(src MATCHES "\\$<")
      set(${result} TRUE PARENT_SCOPE) # a generated name: cannot tell
      return()
    endif()
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY "${dir}" NORMALIZE OUTPUT_VARIABLE path)
    if(NOT path MATCHES "\\.(c|cc|cpp|cxx|h|hh|hpp|hxx)$")
      continue()
    endif()
    set(files "${path}")
    if(path MATCHES "^(.*)\\.(c|cc|cpp|cxx)$")
      foreach(ext h hh hpp hxx)
        list(APPEND files "${CMAKE_MATCH_1}.${ext}" "${CMAKE_MATCH_1}_p.${ext}")
      endforeach()
    endif()
    foreach(file IN LISTS files)
      if(NOT EXISTS "${file}")
        if(file STREQUAL path)
          set(${result} TRUE PARENT_SCOPE) # made by the build: cannot tell
          return()
        endif()
        continue()
      endif()
      file(STRINGS "${file}" hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|moc_|\\.moc")
      if(hits)
        set(${result} TRUE PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
endfunction()

function(orvexa_drop_unneeded_moc dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      _orvexa_needs_moc(${target} needed)
      if(NOT needed)
        set_target_properties(${target} PROPERTIES AUTOMOC OFF)
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    orvexa_drop_unneeded_moc("${sub}")
  endforeach()
endfunction()
