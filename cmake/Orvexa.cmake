# Build helpers shared by every component.

# Test code is compiled with less optimisation than the code under test (which keeps -O2): the
# second level costs test files (large bodies of assertions) a third more compile time for nothing
# a test needs. The test programs' own files take -O0; the test-only libraries and Testing/ (the
# simulator, fakes and hosts the tests run on) take -O1. The test programs' own files carry no
# debug information either (a failed check names its file and line itself; the libraries under
# test keep theirs, and the sanitized build, where crashes are looked into, keeps it everywhere):
# writing it cost them about a twentieth of their compile time.
set(ORVEXA_TEST_CODE_OPTIONS "$<$<CONFIG:RelWithDebInfo,Release>:-O1>")
set(ORVEXA_TEST_PROGRAM_OPTIONS "$<$<CONFIG:RelWithDebInfo,Release>:-O0>" "$<$<CONFIG:RelWithDebInfo>:-g0>")
# The sanitized builds compile everything at their own level (ORVEXA_SANITIZE, ORVEXA_LIBFUZZER): -O1
# under the sanitizers' instrumentation costs the test code's libraries half again as much compile
# time.
if(ORVEXA_SANITIZE OR ORVEXA_LIBFUZZER)
  set(ORVEXA_TEST_CODE_OPTIONS "")
  set(ORVEXA_TEST_PROGRAM_OPTIONS "")
endif()

# Flags that only some compilers accept, checked instead of assumed (a clang build, the fuzz
# campaigns' included). g++ marks inline functions' statics and template statics as unique symbols,
# which keep a library in memory after it is unloaded: a component server's library must unload, so
# its compile leaves them out. clang makes no such symbols and knows no flag for them.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-fno-gnu-unique ORVEXA_HAVE_NO_GNU_UNIQUE)
set(ORVEXA_NO_GNU_UNIQUE "")
if(ORVEXA_HAVE_NO_GNU_UNIQUE)
  set(ORVEXA_NO_GNU_UNIQUE -fno-gnu-unique)
endif()
# A library that should resolve every symbol it uses at its own link says so with
# ORVEXA_NO_UNDEFINED. Under clang's sanitizers a shared library leaves the sanitizers' run-time
# functions to the program that loads it (clang links that library into programs only), so there
# the check is left out.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND (ORVEXA_SANITIZE OR ORVEXA_LIBFUZZER))
  set(ORVEXA_NO_UNDEFINED "")
else()
  set(ORVEXA_NO_UNDEFINED "LINKER:--no-undefined")
endif()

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
  # One function: a precompiled header would cost it many times its own compile.
  set_source_files_properties("${src}" PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# UNITY targets compile all their sources in one compiler run: most of a compile is reading the
# Qt and GoogleTest headers, which the run reads once (batches of eight files cost a cold build
# about half again as much). A target takes UNITY when its files keep their file-local names
# apart: the target is one translation unit.
# The batch is a file of the build folder that includes each source by its path below the source
# folder (CMake's own unity files name them by absolute path): the same text in every clone and
# work tree, so that ccache serves one clone's compile to another.
function(_orvexa_unity target)
  set_target_properties(${target} PROPERTIES ORVEXA_UNITY ON)
endfunction()

# A path of the source or build tree given to a program as a -D value made each of its compiles
# differ from one clone to the next, so that another clone's compiler cache never served it (the
# value is part of the command line). Such values move into one small generated file of the
# program, and the definition becomes a call that reads it: `NAME="/path"` becomes
# `NAME=::Orvexa::BuiltPaths::<target>("NAME")`, a `const char*` (not a literal: a use that needs
# one, such as QStringLiteral or "a" "b" joining, takes QString::fromUtf8). The declaration reaches
# the program's sources through its unity batch or, without one, a forced include.
function(orvexa_move_path_definitions dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(definitions ${target} COMPILE_DEFINITIONS)
    if(NOT definitions)
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "${target}" function)
    set(kept "")
    set(table "")
    foreach(definition IN LISTS definitions)
      if(definition MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=\"(.*)\"$")
        set(name "${CMAKE_MATCH_1}")
        set(value "${CMAKE_MATCH_2}")
        string(FIND "${value}" "${PROJECT_SOURCE_DIR}/" in_source)
        string(FIND "${value}" "${PROJECT_BINARY_DIR}/" in_build)
        if(value MATCHES "^\\$<TARGET_(FILE|LINKER_FILE|FILE_DIR)" OR in_source EQUAL 0 OR in_build EQUAL 0
           OR value STREQUAL PROJECT_SOURCE_DIR OR value STREQUAL PROJECT_BINARY_DIR)
          list(APPEND kept "${name}=::Orvexa::BuiltPaths::${function}(\"${name}\")")
          string(APPEND table "        {\"${name}\", R\"path(${value})path\"},\n")
          continue()
        endif()
      endif()
      list(APPEND kept "${definition}")
    endforeach()
    if(table STREQUAL "")
      continue()
    endif()
    get_target_property(bindir ${target} BINARY_DIR)
    set(declaration "namespace Orvexa::BuiltPaths {\nconst char* ${function}(const char* name);\n}\n")
    file(GENERATE OUTPUT "${bindir}/${target}_built_paths.cpp" CONTENT
"// Made by CMake: the paths ${target} was given, kept out of its other compiles' command lines.
#include <cstring>
${declaration}
const char* Orvexa::BuiltPaths::${function}(const char* name)
{
    static const struct {
        const char* name;
        const char* path;
    } kPaths[] = {
${table}    };
    for (const auto& entry : kPaths) {
        if (std::strcmp(entry.name, name) == 0)
            return entry.path;
    }
    return \"\";
}
")
    set_source_files_properties("${bindir}/${target}_built_paths.cpp" DIRECTORY "${dir}" PROPERTIES
                                SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON SKIP_AUTOGEN ON
                                GENERATED ON)
    target_sources(${target} PRIVATE "${bindir}/${target}_built_paths.cpp")
    set_target_properties(${target} PROPERTIES COMPILE_DEFINITIONS "${kept}" ORVEXA_BUILT_PATHS "${declaration}")
    get_target_property(unity ${target} ORVEXA_UNITY)
    if(NOT unity)
      file(CONFIGURE OUTPUT "${bindir}/${target}_built_paths.h" CONTENT "#pragma once\n${declaration}" @ONLY)
      target_compile_options(${target} PRIVATE "SHELL:-include ${bindir}/${target}_built_paths.h")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    orvexa_move_path_definitions("${sub}")
  endforeach()
endfunction()

# Options for every qt_add_resources: rcc's newer formats store each file's modification time,
# which differs between clones (checkout time), so the generated source never hit another clone's
# compiler cache. The first format has none; resource files need no dates.
set(ORVEXA_RCC_OPTIONS --format-version 1)

# Writes the batch of every UNITY target below <dir>; runs after every source has been added.
function(orvexa_write_unity_sources dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(unity ${target} ORVEXA_UNITY)
    if(NOT unity)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(bindir ${target} BINARY_DIR)
    set(batch "${bindir}/${target}_unity.cxx")
    set(content "// Made by CMake: ${target}'s sources, compiled as one translation unit.\n")
    get_target_property(built_paths ${target} ORVEXA_BUILT_PATHS)
    if(built_paths)
      string(APPEND content "${built_paths}")
    endif()
    set(batched "")
    foreach(src IN LISTS sources)
      if(src MATCHES "\\$<" OR NOT src MATCHES "\\.(cc|cpp|cxx)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE path)
      get_source_file_property(skip "${path}" DIRECTORY "${source_dir}" SKIP_UNITY_BUILD_INCLUSION)
      if(skip)
        continue()
      endif()
      cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${path}" NORMALIZE in_build)
      if(in_build)
        cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${bindir}" OUTPUT_VARIABLE relative)
      else()
        cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE relative)
      endif()
      string(APPEND content "#include \"${relative}\"\n")
      list(APPEND batched "${path}")
    endforeach()
    if(NOT batched)
      continue()
    endif()
    file(CONFIGURE OUTPUT "${batch}" CONTENT "${content}" @ONLY)
    set_source_files_properties(${batched} DIRECTORY "${source_dir}" PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE "${batch}")
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    orvexa_write_unity_sources("${sub}")
  endforeach()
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
    target_compile_options(${name} PRIVATE ${ORVEXA_NO_GNU_UNIQUE})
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
    set(pch OrvexaTestPchGui)
  else()
    target_link_libraries(${name} PRIVATE OrvexaTestMain)
    set(pch OrvexaTestPchCore)
  endif()
  # Unity programs too: their one batch parsed these headers in about four CPU-seconds, which the
  # header loads in one (measured cold: their compile a fifth shorter).
  target_precompile_headers(${name} REUSE_FROM ${pch})
  _orvexa_skip_pch_for_moc(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} OrvexaTesting GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  if(ARG_UNITY)
    _orvexa_unity(${name})
  endif()
  target_compile_options(${name} PRIVATE ${ORVEXA_TEST_PROGRAM_OPTIONS})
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

# orvexa_language_libraries(<language name> <primary language id> <list file> <entry>...)
# The language libraries of one language, one a component: each entry is
# "<Component>|<class id>[,<class id>...]|<library file name>", built from <Component><language name>.cpp
# as the target <Component><language name>. share/orvexa/<list file> lists class id, language id and
# library a line, for scripts/register.
function(orvexa_language_libraries language id list_file)
  set(lines "")
  foreach(entry IN LISTS ARGN)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 component)
    list(GET parts 1 clsid)
    list(GET parts 2 output)
    set(target "${component}${language}")
    add_library(${target} SHARED ${component}${language}.cpp)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${output})
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PRIVATE Qt6::Core)
    install(TARGETS ${target} LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")
    string(REPLACE "," ";" clsids "${clsid}")
    foreach(one IN LISTS clsids)
      string(APPEND lines "${one} ${id} $<TARGET_FILE_NAME:${target}>\n")
    endforeach()
  endforeach()
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/share/orvexa/${list_file}" CONTENT "${lines}")
  install(FILES "${CMAKE_BINARY_DIR}/share/orvexa/${list_file}" DESTINATION "${CMAKE_INSTALL_DATADIR}/orvexa")
endfunction()

# orvexa_fuzz_replay(<program> TEST <test name> SOURCES ... LIBS ... CORPUS <seed folder>
#                    MUTATIONS <count> [GUI] [QUICK] [TIMEOUT <seconds>] [ENVIRONMENT ...])
# A fuzz entry point (LLVMFuzzerTestOneInput) built with the replay main of Testing/FuzzReplay:
# CTest runs it over its seeds and <count> deterministic mutations of them (GUI: offscreen).
# Every replay joins the target fuzz_replays and the test label fuzz-replay, which
# scripts/fuzz-sanitized builds and runs under the sanitizers. QUICK replays also join
# fuzz_replays_quick and the label fuzz-replay-quick: what CI's run on a cold cache can afford
# (scripts/fuzz-sanitized --quick; a run served by ccache replays them all). They are the replays
# whose sanitized build costs least on top of each other (measured cold: the QUICK ones about 480
# CPU-seconds, all replays about 1,700),
# so a replay whose libraries the QUICK ones already build is the next to join.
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
  # For scripts/fuzz: the environment's variables apart by the unit separator.
  string(ASCII 31 separator)
  string(REPLACE ";" "${separator}" environment "${ARG_ENVIRONMENT}")
  set_property(GLOBAL APPEND_STRING PROPERTY ORVEXA_FUZZ_ENTRIES
               "${ARG_TEST}\t${program}\t$<TARGET_FILE:${program}>\t${ARG_CORPUS}\t${environment}\n")
  if(NOT TARGET fuzz_replays)
    add_custom_target(fuzz_replays)
  endif()
  add_dependencies(fuzz_replays ${program})
endfunction()

# Writes fuzz-entries.tsv, the fuzz entries that scripts/fuzz runs: per line the replay's CTest
# name, its target, its program, its seed folder and its environment.
function(orvexa_write_fuzz_entries)
  get_property(entries GLOBAL PROPERTY ORVEXA_FUZZ_ENTRIES)
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/fuzz-entries.tsv" CONTENT "${entries}")
endfunction()

# A target whose own files declare no meta-object (Q_OBJECT, Q_GADGET, Q_NAMESPACE) gets no moc
# step: its autogen step and the moc file it compiles cost a cold build minutes and yield nothing.
# moc looks at a target's listed files and at the header beside each source; so does this scan.
# In a UNITY target, the moc files of the headers found are included by a file of the build
# folder compiled in the target's batch, instead of in a compiler run of their own that reads the
# Qt headers once more (moc then writes them to the target's autogen include folder).
# The scan runs when CMake configures: the first Q_OBJECT in a target that had none needs `cmake`
# run again, and so does taking the last one out of a header (its moc file is still included).
set(_ORVEXA_MOC_MACRO "^[ \t]*(Q_OBJECT|Q_GADGET|Q_GADGET_EXPORT|Q_NAMESPACE|Q_NAMESPACE_EXPORT)([^A-Za-z0-9_]|$)")

# Sets <needed> to whether <target> needs moc and <headers> to the headers that declare a
# meta-object; a source the build makes, or one that includes a moc file itself, needs moc.
function(_orvexa_moc_scan target needed headers)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(found "")
  set(need FALSE)
  foreach(src IN LISTS sources)
    if(src MATCHES "\\$<")
      set(need TRUE) # a generated name: cannot tell
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY "${dir}" NORMALIZE OUTPUT_VARIABLE path)
    if(NOT path MATCHES "\\.(c|cc|cpp|cxx|h|hh|hpp|hxx)$")
      continue()
    endif()
    if(NOT EXISTS "${path}")
      set(need TRUE) # made by the build: cannot tell
      continue()
    endif()
    set(candidates "")
    if(path MATCHES "^(.*)\\.(c|cc|cpp|cxx)$")
      file(STRINGS "${path}" hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|moc_|\\.moc")
      if(hits)
        set(need TRUE)
      endif()
      foreach(ext h hh hpp hxx)
        list(APPEND candidates "${CMAKE_MATCH_1}.${ext}" "${CMAKE_MATCH_1}_p.${ext}")
      endforeach()
    else()
      set(candidates "${path}")
    endif()
    foreach(header IN LISTS candidates)
      if(EXISTS "${header}")
        file(STRINGS "${header}" hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
        if(hits)
          set(need TRUE)
          file(STRINGS "${header}" hits REGEX "${_ORVEXA_MOC_MACRO}")
          if(hits)
            list(APPEND found "${header}")
          endif()
        endif()
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${needed} ${need} PARENT_SCOPE)
  set(${headers} "${found}" PARENT_SCOPE)
endfunction()

function(_orvexa_fold_moc target headers)
  set(names "")
  set(content "// Made by CMake: the moc files of ${target}'s headers, compiled in its unity batch.\n")
  foreach(header IN LISTS headers)
    cmake_path(GET header STEM stem)
    if(stem IN_LIST names)
      return() # two headers of one name: moc_<name>.cpp would not say which
    endif()
    list(APPEND names "${stem}")
    # named from the source folder (an include folder of every target) for moc to find the header
    cmake_path(RELATIVE_PATH header BASE_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE relative)
    cmake_path(GET relative PARENT_PATH folder)
    string(APPEND content "#include \"${folder}/moc_${stem}.cpp\"\n")
  endforeach()
  if(NOT names)
    return()
  endif()
  get_target_property(bindir ${target} BINARY_DIR)
  set(fold "${bindir}/${target}_moc_fold.cpp")
  file(CONFIGURE OUTPUT "${fold}" CONTENT "${content}" @ONLY)
  target_sources(${target} PRIVATE "${fold}")
endfunction()

# moc reads every header that a header includes, for its macros and declarations; the compiler's
# own include folders (the standard library) hold nothing its output depends on but cost it more
# than half its time. moc runs through a script that leaves those folders out of its include path
# (every moc file of the tree came out byte for byte the same).
function(_orvexa_moc_without_compiler_headers out)
  get_property(script GLOBAL PROPERTY _ORVEXA_MOC_SCRIPT)
  if(NOT script)
    get_target_property(moc Qt6::moc LOCATION)
    set(patterns "")
    foreach(folder IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
      string(APPEND patterns " | '-I${folder}'")
    endforeach()
    if(NOT moc OR NOT patterns)
      return()
    endif()
    string(SUBSTRING "${patterns}" 3 -1 patterns)
    set(script "${CMAKE_BINARY_DIR}/orvexa-moc")
    file(CONFIGURE OUTPUT "${script}" @ONLY CONTENT
"#!/bin/sh
# Made by CMake: moc without the compiler's own include folders.
for arg; do
  shift
  case \"$arg\" in
    @patterns@) ;;
    *) set -- \"$@\" \"$arg\" ;;
  esac
done
exec '@moc@' \"$@\"
")
    file(CHMOD "${script}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                       WORLD_READ WORLD_EXECUTE)
    set_property(GLOBAL PROPERTY _ORVEXA_MOC_SCRIPT "${script}")
  endif()
  set(${out} "${script}" PARENT_SCOPE)
endfunction()

function(orvexa_drop_unneeded_moc dir)
  _orvexa_moc_without_compiler_headers(moc)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      _orvexa_moc_scan(${target} needed headers)
      if(NOT needed)
        set_target_properties(${target} PROPERTIES AUTOMOC OFF)
      else()
        if(moc)
          set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${moc}")
        endif()
        get_target_property(unity ${target} ORVEXA_UNITY)
        if(unity AND headers)
          _orvexa_fold_moc(${target} "${headers}")
        endif()
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    orvexa_drop_unneeded_moc("${sub}")
  endforeach()
endfunction()

# Whether TARGET links a Qt library, directly or through the project's own libraries.
function(_orvexa_links_qt target out)
  get_property(known GLOBAL PROPERTY _ORVEXA_LINKS_QT_${target} SET)
  if(known)
    get_property(answer GLOBAL PROPERTY _ORVEXA_LINKS_QT_${target})
    set(${out} ${answer} PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL PROPERTY _ORVEXA_LINKS_QT_${target} FALSE)  # a cycle answers no
  set(answer FALSE)
  get_target_property(libs ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(lib IN LISTS libs interface)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    if(lib MATCHES "^Qt6::")
      set(answer TRUE)
      break()
    endif()
    if(TARGET ${lib})
      get_target_property(imported ${lib} IMPORTED)
      if(NOT imported)
        _orvexa_links_qt(${lib} via)
        if(via)
          set(answer TRUE)
          break()
        endif()
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY _ORVEXA_LINKS_QT_${target} ${answer})
  set(${out} ${answer} PARENT_SCOPE)
endfunction()

# moc's collected output is small and includes what it needs: loading the header would cost it
# more than it saves.
function(_orvexa_skip_pch_for_moc target)
  get_target_property(automoc ${target} AUTOMOC)
  if(automoc)
    get_target_property(dir ${target} BINARY_DIR)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set_source_files_properties("${dir}/${target}_autogen/mocs_compilation.cpp" DIRECTORY "${source_dir}"
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# Precompiled QtCore and standard headers for the product's libraries and programs, the fuzz
# replays and the benchmarks: built once per kind and reused by every target of that kind that
# links Qt and compiles at the product's level. The kinds differ in what the compiler checks or
# what the header's declarations take on: position independence (libraries, programs) and symbol
# visibility (the libraries that hide their symbols get a header parsed hidden). Unity targets take
# it too: loading the header costs a second where parsing it cost about three, in one translation
# unit as in many (measured cold: their compile a fifth shorter). Left out: targets with C
# sources, with their own optimisation level (the test code's) or code generation (the control
# servers), and targets that set their own.
function(orvexa_precompile_product_headers dir)
  if(NOT TARGET OrvexaPchLibrary)
    set(headers <QByteArray> <QDateTime> <QDir> <QFile> <QHash> <QList> <QMap> <QObject> <QString>
        <QStringList> <QVariant> <algorithm> <cmath> <cstdint> <functional> <map> <memory> <string>
        <vector>)
    add_library(OrvexaPchLibrary STATIC "${PROJECT_SOURCE_DIR}/cmake/PchHost.cpp")
    add_library(OrvexaPchHiddenLibrary STATIC "${PROJECT_SOURCE_DIR}/cmake/PchHost.cpp")
    set_target_properties(OrvexaPchHiddenLibrary PROPERTIES CXX_VISIBILITY_PRESET hidden
                                                            VISIBILITY_INLINES_HIDDEN ON)
    add_executable(OrvexaPchProgram "${PROJECT_SOURCE_DIR}/cmake/PchHost.cpp")
    # The component servers' own compile: hidden symbols, and no unique symbols, so that a server
    # library can be unloaded.
    add_library(OrvexaPchComServer STATIC "${PROJECT_SOURCE_DIR}/cmake/PchHost.cpp")
    set_target_properties(OrvexaPchComServer PROPERTIES CXX_VISIBILITY_PRESET hidden
                                                        VISIBILITY_INLINES_HIDDEN ON)
    target_compile_options(OrvexaPchComServer PRIVATE ${ORVEXA_NO_GNU_UNIQUE})
    foreach(host OrvexaPchLibrary OrvexaPchHiddenLibrary OrvexaPchProgram OrvexaPchComServer)
      # Static hosts: a shared library's build defines its own export macro, which every user of
      # the header would then have to define too.
      set_target_properties(${host} PROPERTIES AUTOMOC OFF POSITION_INDEPENDENT_CODE ON)
      target_link_libraries(${host} PRIVATE Qt6::Core)
      target_precompile_headers(${host} PRIVATE ${headers})
    endforeach()
  endif()
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    if(target MATCHES "^OrvexaPch|^OrvexaTestPch")
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set(host OrvexaPchProgram)
    elseif(type MATCHES "^(SHARED|STATIC|MODULE)_LIBRARY$")
      set(host OrvexaPchLibrary)
    else()
      continue()
    endif()
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    get_target_property(options ${target} COMPILE_OPTIONS)
    get_target_property(sources ${target} SOURCES)
    get_target_property(inlines ${target} VISIBILITY_INLINES_HIDDEN)
    if(own OR reused OR "${options}" MATCHES "-O[0-9s]" OR "${sources}" MATCHES "\\.c(;|$)")
      continue()
    endif()
    if(ORVEXA_NO_GNU_UNIQUE AND "${options}" MATCHES "-fno-gnu-unique")
      set(code_options "${options}")
      list(FILTER code_options EXCLUDE REGEX "^-W")
      if(NOT code_options STREQUAL "-fno-gnu-unique" OR NOT visibility STREQUAL "hidden" OR NOT inlines
         OR NOT host STREQUAL "OrvexaPchLibrary")
        continue()
      endif()
      set(host OrvexaPchComServer)
    elseif(visibility STREQUAL "hidden")
      if(NOT host STREQUAL "OrvexaPchLibrary" OR NOT inlines)
        continue()
      endif()
      set(host OrvexaPchHiddenLibrary)
    endif()
    _orvexa_links_qt(${target} qt)
    if(qt)
      target_precompile_headers(${target} REUSE_FROM ${host})
      _orvexa_skip_pch_for_moc(${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    orvexa_precompile_product_headers("${sub}")
  endforeach()
endfunction()

# orvexa_string_table(<target> <file.json> ...)
# A component's string ids and their built-in texts are kept as data, one JSON file per table:
#   {"namespace": "...", "enums": [{"comment": [...], "name": "...", "type": "UINT", "ids": [
#        {"name": "IDS_X", "number": 123 or "<C++ expression>" (none: the one before plus one),
#         "comment": [...], "note": "...",
#         "table_comment": [...], "text": "..."}, ...], "end_comment": [...]}, ...],
#    "texts": [{"key": "<C++ expression over the ids>", "table_comment": [...], "text": "..."}, ...],
#    "includes": ["<header>", ...]}
# "includes" are headers the ids header includes, for numbers taken from ids declared there (the
# container's command ids, say: {"name": "ID_FILE_OPEN", "number": "TEVCommand::ID_FILE_OPEN"}).
# From <dir>/<Name>.json the configure step writes, below the build folder's strings/ folder (an
# include folder of <target> and its users), <dir>/<Name>.ids.h, the ids as enums (the header
# <dir>/<Name>.h includes it), and <dir>/<Name>.table.inc, the texts as entries of an
# OrvexaStringEntry table (the source that registers them includes it inside the table). Editing
# the JSON runs the configure step again; a file whose content stays the same is not rewritten,
# and neither names an absolute path, so that every clone compiles the same text.
function(orvexa_string_table target)
  set(root "${PROJECT_BINARY_DIR}/strings")
  foreach(json IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH json BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE relative)
    string(REGEX REPLACE "\\.json$" "" stem "${relative}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
    file(READ "${path}" doc)
    string(JSON namespace GET "${doc}" namespace)
    set(ids "")
    set(uses_dialog_ids FALSE)
    set(table "// Made by CMake from ${relative} (edit that file): the built-in texts.\n")
    string(JSON blocks LENGTH "${doc}" enums)
    math(EXPR last "${blocks} - 1")
    foreach(b RANGE ${last})
      string(JSON block GET "${doc}" enums ${b})
      _orvexa_json_lines(comment "${block}" "" comment)
      string(APPEND ids "\n${comment}enum")
      string(JSON name ERROR_VARIABLE missing GET "${block}" name)
      if(NOT missing)
        string(APPEND ids " ${name}")
      endif()
      string(JSON type ERROR_VARIABLE missing GET "${block}" type)
      if(NOT missing)
        string(APPEND ids " : ${type}")
      endif()
      string(APPEND ids " {\n")
      string(JSON count LENGTH "${block}" ids)
      math(EXPR count "${count} - 1")
      foreach(i RANGE ${count})
        string(JSON item GET "${block}" ids ${i})
        string(JSON name GET "${item}" name)
        _orvexa_json_lines(comment "${item}" "    " comment)
        string(JSON number ERROR_VARIABLE missing GET "${item}" number)
        if(missing) # the one before plus one
          string(APPEND ids "${comment}    ${name},")
        else()
          string(APPEND ids "${comment}    ${name} = ${number},")
        endif()
        if(number MATCHES "dialogTextId\\(")
          set(uses_dialog_ids TRUE)
        endif()
        string(JSON note ERROR_VARIABLE missing GET "${item}" note)
        if(NOT missing)
          string(APPEND ids " // ${note}")
        endif()
        string(APPEND ids "\n")
        _orvexa_json_entry(table "${item}" "${name}")
      endforeach()
      _orvexa_json_lines(comment "${block}" "    " end_comment)
      string(APPEND ids "${comment}};\n")
    endforeach()
    set(head "// Made by CMake from ${relative} (edit that file): the string ids.\n#pragma once\n\n")
    string(APPEND head "#include \"Platform/Base/WinTypes.h\"\n")
    if(uses_dialog_ids)
      string(APPEND head "#include \"Spectro/ModuleFramework/DialogTextId.h\"\n")
    endif()
    string(JSON count ERROR_VARIABLE missing LENGTH "${doc}" includes)
    if(NOT missing AND count GREATER 0)
      math(EXPR count "${count} - 1")
      foreach(i RANGE ${count})
        string(JSON header GET "${doc}" includes ${i})
        string(APPEND head "#include \"${header}\"\n")
      endforeach()
    endif()
    set(ids "${head}\nnamespace ${namespace} {\n${ids}\n} // namespace ${namespace}\n")
    string(JSON count ERROR_VARIABLE missing LENGTH "${doc}" texts)
    if(NOT missing AND count GREATER 0)
      math(EXPR count "${count} - 1")
      foreach(i RANGE ${count})
        string(JSON item GET "${doc}" texts ${i})
        string(JSON key GET "${item}" key)
        _orvexa_json_entry(table "${item}" "${key}")
      endforeach()
    endif()
    _orvexa_write_if_changed("${root}/${stem}.ids.h" "${ids}")
    _orvexa_write_if_changed("${root}/${stem}.table.inc" "${table}")
  endforeach()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()

# Appends to <out> the lines of the array <member> of a JSON object as comment lines.
function(_orvexa_json_lines out object indent member)
  set(text "")
  string(JSON count ERROR_VARIABLE missing LENGTH "${object}" ${member})
  if(NOT missing AND count GREATER 0)
    math(EXPR count "${count} - 1")
    foreach(i RANGE ${count})
      string(JSON line GET "${object}" ${member} ${i})
      if(line STREQUAL "")
        string(APPEND text "${indent}//\n")
      else()
        string(APPEND text "${indent}// ${line}\n")
      endif()
    endforeach()
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Appends to <_out> the entry {key, "text"} of an item that has a text, as a C++ literal.
function(_orvexa_json_entry _out item key)
  string(JSON text ERROR_VARIABLE missing GET "${item}" text)
  if(missing)
    return()
  endif()
  _orvexa_json_lines(comment "${item}" "    " table_comment)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  set(${_out} "${${_out}}${comment}    {${key}, \"${text}\"},\n" PARENT_SCOPE)
endfunction()

function(_orvexa_write_if_changed file content)
  if(EXISTS "${file}")
    file(READ "${file}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${file}" "${content}")
endfunction()
