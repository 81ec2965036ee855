# The kinds of target that the project has. They share these keywords:
#
#   SOURCES   the files to compile
#   HEADERS   the headers to install: those that declare what is exported, and all that they include
#   LINK      the targets that this one may use

# Lets the fuzzer see which branches of a product target an input reaches.
function(zelvane_trace_coverage target)
    if(ZELVANE_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()

# Headers keep their folders, as in "wvtin/tin.h" and "libkxflt/common/record.h".
function(zelvane_install_headers)
    foreach(header IN LISTS ARGN)
        cmake_path(ABSOLUTE_PATH header NORMALIZE)
        cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
        cmake_path(GET header PARENT_PATH folder)
        string(REGEX REPLACE "^(src/libkxdb|src|host/toolkit/include)/" "" folder ${folder})
        install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION include/${folder})
    endforeach()
endfunction()

# A library that becomes part of a plug-in. Without SOURCES it is headers alone.
function(zelvane_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;HEADERS;LINK")
    if(arg_SOURCES)
        add_library(${name} STATIC ${arg_SOURCES})
        target_link_libraries(${name} PUBLIC base ${arg_LINK})
        zelvane_trace_coverage(${name})
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE base ${arg_LINK})
    endif()
    zelvane_install_headers(${arg_HEADERS})
endfunction()

# A plug-in. It sees the toolkit's headers but takes the symbols from the application. Every object
# of the libraries under CONTAINS goes in, so that what they export is there even if nothing calls it.
function(zelvane_plugin name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;HEADERS;CONTAINS;LINK")
    add_library(${name} SHARED ${arg_SOURCES})
    foreach(library IN LISTS arg_CONTAINS)
        target_sources(${name} PRIVATE $<TARGET_OBJECTS:${library}>)
    endforeach()
    target_link_libraries(${name}
        PUBLIC $<BUILD_INTERFACE:toolkit_headers>
        PRIVATE ${arg_CONTAINS} ${arg_LINK}
        # An application that links the plug-in, to call it, needs the toolkit that serves it.
        INTERFACE toolkit)
    # Two builds of one plug-in may be open at once, and each must call its own functions.
    target_link_options(${name} PRIVATE LINKER:-Bsymbolic-functions)
    set_target_properties(${name} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/${ZELVANE_PLUGIN_FOLDER})
    zelvane_trace_coverage(${name})
    zelvane_install_headers(${arg_HEADERS})
    install(TARGETS ${name} EXPORT ZelvaneLoaders DESTINATION lib/${ZELVANE_PLUGIN_FOLDER})
    add_dependencies(plugins ${name})
endfunction()

add_custom_target(plugins)

# A GoogleTest program. CTest runs each of its tests in a process of its own. NEEDS names what the
# tests open or run without linking it.
function(zelvane_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINK;NEEDS")
    add_executable(${name} ${arg_SOURCES})
    target_compile_options(${name} PRIVATE -O0)  # tests take far longer to optimise than to run
    target_link_libraries(${name} PRIVATE support ${arg_LINK} GTest::gmock GTest::gtest_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
    if(arg_NEEDS)
        add_dependencies(${name} ${arg_NEEDS})
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()
