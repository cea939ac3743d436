# Shared build rules: warnings, sanitizers, ccache and the two helpers every folder uses.

# The compiler cache is shared by every checkout on the machine: paths below the source root are
# hashed relative to it and the working directory is not hashed, so a clone in another folder
# (CI's) compiles from the cache that an earlier build left. An object taken from the cache keeps
# the compilation folder of the checkout that filled it in its debug info (source names in it
# are relative): debuggers find the sources from the source root.
find_program(QRVL_CCACHE ccache)
if(QRVL_CCACHE)
  set(QRVL_CCACHE_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      ${QRVL_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${QRVL_CCACHE_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QRVL_CCACHE_LAUNCHER})
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

set(QRVL_WARNINGS -Wall -Wextra)
if(QRVL_TSAN AND (QRVL_ASAN OR QRVL_FUZZ))
  message(FATAL_ERROR "QRVL_TSAN excludes QRVL_ASAN and QRVL_FUZZ")
endif()
# The instrumented trees (ThreadSanitizer, AddressSanitizer, fuzzing) carry line tables only
# (-g1): a sanitizer's report needs function names and file:line in its stacks, nothing more, and
# full debug info makes their objects nearly four times as large and a third slower to compile.
# Their libraries are compiled at QRVL_SANITIZED_OPTIMIZE: CI's AddressSanitizer tree takes -O0
# (scripts/ci-tree), where an instrumented library compiles in about two thirds of its -O1 time
# and the sanitizers see every access the source makes.
set(QRVL_SANITIZED_OPTIMIZE -O1 CACHE STRING "Optimisation flag of the libraries in sanitizer trees")
if(QRVL_TSAN)
  add_compile_options(-fsanitize=thread -g1 ${QRVL_SANITIZED_OPTIMIZE})
  add_link_options(-fsanitize=thread)
  # clang links its run time's operator new and delete whole, so a test that replaces them (to
  # count or check allocations) would not link; its shared run time does not start on this
  # kernel's address layout. The run time's C++ part is linked as a plain archive instead: a
  # program takes its operator new and delete unless it defines every ordinary form itself.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-resource-dir OUTPUT_VARIABLE QRVL_CLANG_RESOURCES
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(QRVL_TSAN_RT ${QRVL_CLANG_RESOURCES}/lib/linux/libclang_rt.tsan)
    set(QRVL_IS_PROGRAM $<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>)
    add_link_options("$<${QRVL_IS_PROGRAM}:-fno-sanitize-link-runtime;LINKER:--whole-archive;${QRVL_TSAN_RT}-x86_64.a;LINKER:--no-whole-archive;LINKER:--dynamic-list=${QRVL_TSAN_RT}-x86_64.a.syms;${QRVL_TSAN_RT}_cxx-x86_64.a;-ldl;-lrt>")
  endif()
endif()
# The fuzz targets are built with AddressSanitizer and UBSan too, so one tree serves both: with
# QRVL_ASAN and QRVL_FUZZ the libraries are compiled once and linked into the test programs and
# into the fuzz targets (which add libFuzzer's main at link time). Only the code a fuzz target
# runs carries the fuzzer's coverage hooks (-fsanitize=fuzzer-no-link: the fuzz targets and the
# libraries they link, qrvl_add_fuzz_hooks); the test programs link those hooked libraries (the
# sanitizer run time answers the unused hooks) but their own code has none: the hooks made an
# instrumented test unit a third dearer to compile and served nothing.
# Undefined behaviour stops the run at its first report (-fno-sanitize-recover), so a test fails
# and libFuzzer keeps the input as a crash instead of printing "runtime error" and going on.
if(QRVL_ASAN OR QRVL_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g1
                      ${QRVL_SANITIZED_OPTIMIZE})
  add_link_options(-fsanitize=address,undefined)
  # The ignore list leaves out checks of code that is not ours (a system header's own pointer
  # arithmetic), for every library that includes it; GCC has no such list and does not make
  # that report.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-fsanitize-ignorelist=${CMAKE_SOURCE_DIR}/cmake/fuzz_ubsan_ignore.txt)
  endif()
endif()
if(QRVL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QRVL_FUZZ needs clang (CXX=clang++)")
  endif()
endif()
# GCC collects its garbage first at 128 MB of heap and again each time the heap has doubled; a
# batch of our sources takes 400 MB to 1 GB, and the collections, which free little of it, cost
# about a tenth of its compile time. From 512 MB on a unit needs one collection at most (about a
# fifth more peak memory for the largest units); the code generated is the same.
set(QRVL_GCC_GC_HEAP_KB 524288 CACHE STRING "GCC's heap in kB before its first garbage collection (empty: GCC's own)")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND QRVL_GCC_GC_HEAP_KB)
  add_compile_options($<$<COMPILE_LANG_AND_ID:CXX,GNU>:--param=ggc-min-heapsize=${QRVL_GCC_GC_HEAP_KB}>)
endif()
# lld links in a fraction of ld's time: CI links about a hundred test programs in each tree, the
# main tree's with full debug info.
find_program(QRVL_LLD ld.lld)
if(QRVL_LLD)
  add_link_options(-fuse-ld=lld)
endif()
# Each of the ninety instrumented test programs links most of the product: as position-
# independent programs they were 450 MB apiece, a quarter of it the relocations of the
# sanitizers' tables, and the tree outgrew CI's disk. Linked at a fixed address, with the line
# tables compressed (the symbolizer reads them so), the reports keep their file:line stacks.
if((QRVL_ASAN OR QRVL_FUZZ) AND CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND QRVL_LLD)
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie> -Wl,--compress-debug-sections=zlib)
endif()
# An instrumented test program's link holds a gigabyte or more: as many links at once as there
# are cores outgrow a machine's memory (and a linker writing to a full disk or memory-backed
# folder dies of a bus error). QRVL_LINK_JOBS bounds them; empty, ninja runs as many as compiles.
set(QRVL_LINK_JOBS "" CACHE STRING "Links run at once (empty: no bound of their own)")
if(QRVL_LINK_JOBS)
  set_property(GLOBAL APPEND PROPERTY JOB_POOLS qrvl_link=${QRVL_LINK_JOBS})
  set(CMAKE_JOB_POOL_LINK qrvl_link)
endif()

find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(PkgConfig REQUIRED)

# The repository root is the include root for our own headers ("base/task/message_loop.h").
include_directories(${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)

# Unity builds: the C++ sources of each library and test program are compiled QRVL_UNITY_BATCH at
# a time as one unit, so the headers they share (the standard library, GoogleTest, the record
# headers) are parsed once per batch instead of once per file. Parsing those headers is most of a
# cold build's time, and the sanitizer and fuzz trees pay it again.
# The batch files are our own rather than CMake's UNITY_BUILD: they include the sources by their
# path below the source root ("base/task/app_loops.cpp", found through the root include folder),
# so a batch is the same text in every clone and the compiler cache serves one checkout's batches
# to another (CMake's batches name the sources by absolute path, a cache miss in any other clone).
# A file that cannot share a unit with its neighbours (it defines a macro or a file-local name
# that another file of the target also defines) is named in the NO_UNITY list of qrvl_library /
# qrvl_tests and is compiled alone; so is a file with compile options, definitions or include
# folders of its own, and a generated one. -DQRVL_UNITY=OFF compiles every file alone, to find such
# clashes or to rebuild one file quickly while iterating.
# Batches of 16: the second eight files of a batch share most of the first eight's headers and
# template instantiations, and two batches of 8 test files cost about a quarter more compiler CPU
# than the one batch of 16 they make.
option(QRVL_UNITY "Compile the sources of each library and test program in batches" ON)
set(QRVL_UNITY_BATCH 16 CACHE STRING "C++ sources per unity batch")

# qrvl_unity(<target> [<files that cannot join a batch>...]) -- files relative to the calling
# folder or absolute. The batches are made when the folder's CMakeLists.txt has been read, so the
# source properties it sets after this call are seen.
function(qrvl_unity target)
  if(NOT QRVL_UNITY)
    return()
  endif()
  set(alone)
  foreach(f IN LISTS ARGN)
    get_filename_component(f ${f} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND alone ${f})
  endforeach()
  set_property(TARGET ${target} PROPERTY QRVL_NO_UNITY ${alone})
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _qrvl_unity_batches [[${target}]])")
endfunction()

function(_qrvl_unity_batches target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(alone ${target} QRVL_NO_UNITY)
  set(kept)
  set(batch)
  set(batches)
  foreach(src IN LISTS sources)
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    set(joins TRUE)
    if(NOT abs MATCHES "\\.(cpp|cc|cxx)$" OR rel MATCHES "^\\.\\./" OR abs IN_LIST alone)
      set(joins FALSE)
    else()
      foreach(prop GENERATED HEADER_FILE_ONLY SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS
                   COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
        get_source_file_property(value ${src} ${prop})
        if(value)
          set(joins FALSE)
        endif()
      endforeach()
    endif()
    if(NOT joins)
      list(APPEND kept ${src})
      continue()
    endif()
    list(APPEND batch ${rel})
    list(LENGTH batch n)
    if(n EQUAL QRVL_UNITY_BATCH)
      list(JOIN batch "|" joined)
      list(APPEND batches ${joined})
      set(batch)
    endif()
  endforeach()
  if(batch)
    list(JOIN batch "|" joined)
    list(APPEND batches ${joined})
  endif()
  set(index 0)
  foreach(joined IN LISTS batches)
    string(REPLACE "|" ";" files "${joined}")
    list(LENGTH files n)
    if(n EQUAL 1)
      list(APPEND kept ${CMAKE_SOURCE_DIR}/${files})
      continue()
    endif()
    set(content "// Generated: one compilation unit for several sources of ${target}.\n")
    foreach(f IN LISTS files)
      string(APPEND content "#include \"${f}\"\n")
    endforeach()
    set(out ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${index}.cpp)
    file(CONFIGURE OUTPUT ${out} CONTENT "${content}" @ONLY)
    list(APPEND kept ${out})
    math(EXPR index "${index} + 1")
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept})
endfunction()

# qrvl_library(NAME <target> [DEPS <targets...>] [SOURCES <extra...>] [INCLUDE <dirs...>]
#              [NO_UNITY <files...>])
# Builds every *.cpp/*.c of the calling folder (not of tests/) into one static library.
function(qrvl_library)
  cmake_parse_arguments(Q "" "NAME" "DEPS;SOURCES;INCLUDE;NO_UNITY" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(APPEND srcs ${Q_SOURCES})
  if(srcs)
    add_library(${Q_NAME} STATIC ${srcs})
    qrvl_unity(${Q_NAME} ${Q_NO_UNITY})
    target_compile_options(${Q_NAME} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${QRVL_WARNINGS}>)
    target_link_libraries(${Q_NAME} PUBLIC ${Q_DEPS} Threads::Threads)
    if(Q_INCLUDE)
      target_include_directories(${Q_NAME} PUBLIC ${Q_INCLUDE})
    endif()
  else()
    add_library(${Q_NAME} INTERFACE)
    target_link_libraries(${Q_NAME} INTERFACE ${Q_DEPS} Threads::Threads)
    if(Q_INCLUDE)
      target_include_directories(${Q_NAME} INTERFACE ${Q_INCLUDE})
    endif()
  endif()
endfunction()

# Test programs of the main (RelWithDebInfo) tree carry line tables only: a failing test's stack
# still names file:line, and their full debug info cost a third of their compile time, which is
# most of ./test's. The libraries and programs keep full debug info. Set it to -g to step through
# a test with its variables (or use a Debug tree).
set(QRVL_TEST_DEBUG_INFO -g1 CACHE STRING "Debug-info flag of the test programs in RelWithDebInfo trees")
# ... and are not optimised: a batch of test files, long functions of assertions, compiles in
# about half its -O1 time at -O0 (a third less than -O1, which is itself a third less than -O2),
# and the tests spend their time waiting on sockets and threads or in the libraries they test,
# which keep -O2. The sanitizer trees have run the same test code at -O0 all along.
set(QRVL_TEST_OPTIMIZE -O0 CACHE STRING "Optimisation flag of the test programs in RelWithDebInfo trees")
# In the sanitizer trees the test programs are not optimised at all: instrumented, a test file
# compiles in less than half the time at -O0 than at -O1, and at -O0 the sanitizers see every
# access of the test code itself.
set(QRVL_SANITIZED_TEST_OPTIMIZE -O0 CACHE STRING "Optimisation flag of the test programs in sanitizer trees")

# qrvl_keep_optimised(<library>...) -- for the few libraries whose code the sanitizer suites spend
# their CPU in: the formula kernel, run millions of times by the formula suites, and the simulated
# market that every simulator computes at its start (unoptimised, the quote server program took
# longer to print its port than its tests wait). They keep -O1 in a sanitizer tree whose libraries
# are otherwise unoptimised.
function(qrvl_keep_optimised)
  if(NOT (QRVL_TSAN OR QRVL_ASAN))
    return()
  endif()
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -O1)
  endforeach()
endfunction()

# The folder the test processes of one CTest run share what each would make alike
# (testing/run_cache): the "run_cache" fixture's setup test makes it fresh before the run's first
# test and its cleanup test removes it after the last, so no run reads another's entries; every
# test of qrvl_tests requires the fixture and finds the folder in $QRVL_TEST_RUN_CACHE.
set(QRVL_RUN_CACHE_FOLDER ${CMAKE_BINARY_DIR}/test_run_cache)

# qrvl_tests(NAME <exe> DEPS <targets...> [LABELS <labels...>] [SOURCES <extra...>]
#            [NO_UNITY <files...>] [TIMEOUT <seconds per test, 300 by default>])
# One GoogleTest executable from tests/*.cpp, registered with CTest. Labels pick the suites
# that CI also runs under a sanitizer: "tsan" (threads, queues, sockets), "asan" (parsers).
function(qrvl_tests)
  cmake_parse_arguments(Q "" "NAME;TIMEOUT" "DEPS;LABELS;SOURCES;NO_UNITY" ${ARGN})
  if(NOT Q_TIMEOUT)
    set(Q_TIMEOUT 300)
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  list(APPEND srcs ${Q_SOURCES})
  if(NOT srcs)
    return()
  endif()
  add_executable(${Q_NAME} ${srcs})
  qrvl_unity(${Q_NAME} ${Q_NO_UNITY})
  target_compile_options(${Q_NAME} PRIVATE ${QRVL_WARNINGS}
                         $<$<CONFIG:RelWithDebInfo>:${QRVL_TEST_DEBUG_INFO}>
                         $<$<CONFIG:RelWithDebInfo>:${QRVL_TEST_OPTIMIZE}>)
  if(QRVL_TSAN OR QRVL_ASAN)
    target_compile_options(${Q_NAME} PRIVATE ${QRVL_SANITIZED_TEST_OPTIMIZE})
  endif()
  target_link_libraries(${Q_NAME} PRIVATE ${Q_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${Q_NAME} PRIVATE
    QRVL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QRVL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set_property(GLOBAL APPEND PROPERTY QRVL_TEST_PROGRAMS "$<TARGET_FILE:${Q_NAME}>")
  foreach(label IN LISTS Q_LABELS)
    set_property(GLOBAL APPEND PROPERTY QRVL_LABELLED_${label} ${Q_NAME})
  endforeach()
  # gtest_discover_tests keeps one label value only, so the sanitizer labels are joined into one
  # ("asan-tsan"); CI selects with an unanchored -L tsan / -L asan.
  set(labels "none")
  if(Q_LABELS)
    list(SORT Q_LABELS)
    list(JOIN Q_LABELS "-" labels)
  endif()
  # A program given more than the usual time holds a test that runs long: its tests start first
  # (CTest runs the dearest first), so that on few cores the long one does not start last and
  # leave the other cores idle while it ends. Once CTest has timed a run in the tree, its own
  # figures take over.
  set(cost 0)
  if(Q_TIMEOUT GREATER 300)
    set(cost ${Q_TIMEOUT})
  endif()
  gtest_discover_tests(${Q_NAME} DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS "${labels}" TIMEOUT ${Q_TIMEOUT} COST ${cost}
                                  FIXTURES_REQUIRED run_cache
                                  ENVIRONMENT "QRVL_TEST_RUN_CACHE=${QRVL_RUN_CACHE_FOLDER}")
endfunction()

# qrvl_use_calcplug(<program> [FORMULAS <folder>]) -- for a test or benchmark program that runs
# the real formula kernel with the built calcplug: builds the plug-in first and tells the program
# where it and the formula folder (default: the shipped set) are. The plug-in brings the OpenMP
# run time; loaded with it, that run time's start-up allocations would be lost at every unload
# (each test makes its own formula root), so the program links it too and it stays resident.
# Nothing when <program> is not built.
function(qrvl_use_calcplug target)
  cmake_parse_arguments(Q "" "FORMULAS" "" ${ARGN})
  if(NOT TARGET ${target})
    return()
  endif()
  if(NOT Q_FORMULAS)
    set(Q_FORMULAS ${CMAKE_SOURCE_DIR}/res/formulas)
  endif()
  add_dependencies(${target} calcplug)
  find_package(OpenMP COMPONENTS CXX)
  if(OpenMP_CXX_FOUND)
    target_link_libraries(${target} PRIVATE OpenMP::OpenMP_CXX)
  endif()
  target_compile_definitions(${target} PRIVATE CALCPLUG_SO_PATH="$<TARGET_FILE:calcplug>"
                             FORMULA_FILES_DIR="${Q_FORMULAS}")
endfunction()

# qrvl_benchmark(NAME <exe> SOURCES <files...> DEPS <targets...>)
function(qrvl_benchmark)
  cmake_parse_arguments(Q "" "NAME" "DEPS;SOURCES" ${ARGN})
  if(NOT QRVL_BENCH)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${Q_NAME} ${Q_SOURCES})
  target_compile_options(${Q_NAME} PRIVATE ${QRVL_WARNINGS})
  target_link_libraries(${Q_NAME} PRIVATE ${Q_DEPS} benchmark::benchmark Threads::Threads)
endfunction()

# qrvl_fuzzer(NAME <exe> SOURCES <files...> DEPS <targets...>) -- a libFuzzer target, built only
# with QRVL_FUZZ=ON and clang; CI runs everything under <build>/fuzz for a bounded time.
# Optimised as the libraries of the sanitizer tree they are linked in (QRVL_SANITIZED_OPTIMIZE);
# asserts stay on (Debug).
if(NOT TARGET fuzzers)
  add_custom_target(fuzzers)
endif()
function(qrvl_fuzzer)
  cmake_parse_arguments(Q "" "NAME" "DEPS;SOURCES" ${ARGN})
  if(NOT QRVL_FUZZ)
    return()
  endif()
  add_executable(${Q_NAME} ${Q_SOURCES})
  target_link_libraries(${Q_NAME} PRIVATE ${Q_DEPS})
  target_compile_options(${Q_NAME} PRIVATE -fsanitize=fuzzer-no-link)
  target_link_options(${Q_NAME} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY QRVL_FUZZ_TARGETS ${Q_NAME})
  set_target_properties(${Q_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzzers ${Q_NAME})
endfunction()

# qrvl_add_fuzz_hooks() -- called once every folder is read: gives the fuzzer's coverage hooks to
# each of our libraries that a fuzz target links, directly or through other libraries, so that
# libFuzzer sees the edges of all the code it drives.
function(qrvl_add_fuzz_hooks)
  if(NOT QRVL_FUZZ)
    return()
  endif()
  get_property(pending GLOBAL PROPERTY QRVL_FUZZ_TARGETS)
  set(seen)
  while(pending)
    list(POP_FRONT pending target)
    get_target_property(type ${target} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
    foreach(dep IN LISTS links interface_links)
      if(NOT dep OR NOT TARGET ${dep})
        continue()
      endif()
      get_target_property(real ${dep} ALIASED_TARGET)
      if(real)
        set(dep ${real})
      endif()
      get_target_property(imported ${dep} IMPORTED)
      if(imported OR dep IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${dep})
      list(APPEND pending ${dep})
      get_target_property(dep_type ${dep} TYPE)
      if(dep_type MATCHES "^(STATIC|OBJECT|SHARED|MODULE)_LIBRARY$")
        target_compile_options(${dep} PRIVATE -fsanitize=fuzzer-no-link)
      endif()
    endforeach()
  endwhile()
endfunction()

# qrvl_embed_resource(<out-var> FOLDER <folder> NAME <name>): zips <folder> at build time into
# a generated source that defines embedded_resources::<name> and <name>Size; <out-var> receives
# the source's path for a library's SOURCES. The zip is made again whenever a file under the
# folder changes.
function(qrvl_embed_resource out_var)
  cmake_parse_arguments(Q "" "FOLDER;NAME" "" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${Q_FOLDER}/*)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/embedded_${Q_NAME}.cpp)
  add_custom_command(OUTPUT ${source}
    COMMAND respack --embed ${Q_FOLDER} ${source} ${Q_NAME}
    DEPENDS respack ${files}
    COMMENT "Embedding ${Q_FOLDER} as ${Q_NAME}")
  set(${out_var} ${source} PARENT_SCOPE)
endfunction()
