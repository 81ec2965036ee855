# An installation is a CMake package and a pkg-config package, so that an application in any folder
# finds it. Every path in them is relative to their own files: the installation may be moved.
#
#   find_package(ZelvaneLoaders CONFIG REQUIRED)
#   target_link_libraries(app PRIVATE ZelvaneLoaders::kxtoolkit)

include(CMakePackageConfigHelpers)

set(package_folder lib/cmake/ZelvaneLoaders)
install(EXPORT ZelvaneLoaders
    NAMESPACE ZelvaneLoaders::
    FILE ZelvaneLoadersTargets.cmake
    DESTINATION ${package_folder})
write_basic_package_version_file(ZelvaneLoadersConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES cmake/ZelvaneLoadersConfig.cmake
    ${PROJECT_BINARY_DIR}/ZelvaneLoadersConfigVersion.cmake
    DESTINATION ${package_folder})

configure_file(cmake/zelvane-loaders.pc.in zelvane-loaders.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zelvane-loaders.pc DESTINATION lib/pkgconfig)
