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
endfunction()

# velka_add_test(<folder> <concept> LIBS ...)
# Builds tests/<folder>/tst_<concept>.cpp into one QtTest executable run by CTest.
# Widget tests run offscreen, so the plain ctest command needs no display.
function(velka_add_test folder concept)
    cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
    set(target tst_${folder}_${concept})
    string(REPLACE "-" "_" target ${target})
    add_executable(${target} tst_${concept}.cpp ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${target} PRIVATE Qt6::Test ${ARG_LIBS})
    target_compile_definitions(${target} PRIVATE
        VELKA_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
        VELKA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    add_test(NAME ${folder}/${concept} COMMAND ${target})
    set_tests_properties(${folder}/${concept} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        TIMEOUT 300)
endfunction()
