# velka_add_library(<name> SOURCES ... DEPENDS ...)
# One static library per subsystem folder; include paths are rooted at src/,
# so code includes "store/contact.h", "platform/keychain.h" and so on.
# With VELKA_SHARED_LIBS the same libraries are shared instead, for the
# sanitizer tree: instrumented code is large, and two hundred test programs
# each linking their own copy of it would not fit on a build machine's disk.
function(velka_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    if(VELKA_SHARED_LIBS)
        add_library(${name} SHARED ${ARG_SOURCES})
    else()
        add_library(${name} STATIC ${ARG_SOURCES})
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    # Parsing the headers is most of a source's compile time, so the sources of a library are
    # compiled in batches: each batch parses Qt and our headers once.
    if(VELKA_UNITY_BUILD)
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELKA_UNITY_BATCH})
    endif()
endfunction()

# velka_add_test(<folder> <concept> LIBS ... SOURCES ... DEPENDS <programs the test runs>)
# Adds tests/<folder>/tst_<concept>.cpp to the folder's one test program, tests/tst_<folder>,
# and registers it with CTest as <folder>/<concept>, which runs that program for this file's
# test alone ("tst_<folder> <concept>"): a failure keeps its name and every test its own
# process, while the folder is linked once and its sources are compiled in batches.
# Widget tests run offscreen, so the plain ctest command needs no display.
function(velka_add_test folder concept)
    cmake_parse_arguments(ARG "" "" "LIBS;SOURCES;DEPENDS" ${ARGN})
    set(program tst_${folder})
    string(REPLACE "-" "_" program ${program})
    set(sources ${CMAKE_CURRENT_SOURCE_DIR}/tst_${concept}.cpp)
    foreach(source IN LISTS ARG_SOURCES)
        get_filename_component(source ${source} ABSOLUTE)
        list(APPEND sources ${source})
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY VELKA_TEST_SOURCES ${sources})
    set_property(DIRECTORY APPEND PROPERTY VELKA_TEST_LIBS ${ARG_LIBS})
    set_property(DIRECTORY APPEND PROPERTY VELKA_TEST_DEPENDS ${ARG_DEPENDS})
    get_property(pending DIRECTORY PROPERTY VELKA_TEST_PROGRAM)
    if(NOT pending)
        set_property(DIRECTORY PROPERTY VELKA_TEST_PROGRAM ${program})
        cmake_language(DEFER CALL _velka_add_test_program)
    endif()
    add_test(NAME ${folder}/${concept} COMMAND ${program} ${concept})
    set_tests_properties(${folder}/${concept} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        TIMEOUT 300
        FIXTURES_REQUIRED velka_tests_built)
endfunction()

# Called once at the end of a test folder's CMakeLists.txt: the folder's program from every
# test file and helper source its tests named, linked with every library they named.
function(_velka_add_test_program)
    get_property(program DIRECTORY PROPERTY VELKA_TEST_PROGRAM)
    get_property(sources DIRECTORY PROPERTY VELKA_TEST_SOURCES)
    get_property(libs DIRECTORY PROPERTY VELKA_TEST_LIBS)
    get_property(programs DIRECTORY PROPERTY VELKA_TEST_DEPENDS)
    list(REMOVE_DUPLICATES sources)
    list(REMOVE_DUPLICATES libs)
    add_executable(${program} ${sources})
    add_dependencies(velka_tests ${program})
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # Each test file keeps its names in a namespace of its own (tst_<concept>), so the files of a
    # folder compile in batches as a library's do.
    if(VELKA_UNITY_BUILD)
        set_target_properties(${program} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELKA_UNITY_BATCH})
        # A batch includes each test file, so the compiler takes a test class that holds a type of
        # its file's anonymous namespace for one declared in a header and warns of it.
        target_compile_options(${program} PRIVATE -Wno-subobject-linkage)
    endif()
    target_compile_options(${program} PRIVATE ${VELKA_TEST_OPTIMIZATION})
    target_link_libraries(${program} PRIVATE velka_test_support Qt6::Test ${libs})
    target_compile_definitions(${program} PRIVATE
        VELKA_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
        VELKA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    if(programs)
        add_dependencies(${program} ${programs})
    endif()
endfunction()

# velka_strict(<target> ...)
# Qt's strict string macros (no implicit conversion between QString and 8-bit text), typed
# connections that don't narrow, no API Qt 6.4 or earlier deprecated (Qt 6.4 names the switch
# QT_DISABLE_DEPRECATED_BEFORE; later versions read QT_DISABLE_DEPRECATED_UP_TO), a local that
# shadows another name is a warning, and so is a brace list that misses a member without a default.
set(VELKA_STRICT_DEFINITIONS
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_DISABLE_DEPRECATED_BEFORE=0x060500
    QT_DISABLE_DEPRECATED_UP_TO=0x060400)
set(VELKA_STRICT_OPTIONS -Wshadow -Wmissing-field-initializers)
function(velka_strict)
    foreach(target IN LISTS ARGN)
        target_compile_definitions(${target} PRIVATE ${VELKA_STRICT_DEFINITIONS})
        target_compile_options(${target} PRIVATE ${VELKA_STRICT_OPTIONS})
    endforeach()
endfunction()
