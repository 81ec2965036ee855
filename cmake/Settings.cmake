# How everything is compiled, and where it goes.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# The toolkit finds the plug-ins relative to its own file, so the build tree and an installation
# have the same shape.
set(ZELVANE_PLUGIN_FOLDER kxdb)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)

add_compile_options(
    -ffp-contract=off            # the same geometry from every compiler and processor
    -fno-semantic-interposition  # exported functions may be inlined within their own library
    -UNDEBUG)                    # assertions stay on in every build

if(ZELVANE_SANITIZE)
    set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)
    add_compile_options(${sanitizers} -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
    add_link_options(${sanitizers})
    add_compile_definitions(ZELVANE_SANITIZE)
endif()
