# The targets of an installation: ZelvaneLoaders::kxtoolkit, and one for each plug-in, which brings
# the toolkit. A component is a target's name, as in COMPONENTS kxflt15_4, and a required one that
# the installation lacks stops find_package.

include(${CMAKE_CURRENT_LIST_DIR}/ZelvaneLoadersTargets.cmake)

# Set in the caller's scope, like everything here, hence the prefix.
set(_zelvane_missing)
foreach(component IN LISTS ZelvaneLoaders_FIND_COMPONENTS)
    if(TARGET ZelvaneLoaders::${component})
        set(ZelvaneLoaders_${component}_FOUND TRUE)
    else()
        set(ZelvaneLoaders_${component}_FOUND FALSE)
        if(ZelvaneLoaders_FIND_REQUIRED_${component})
            list(APPEND _zelvane_missing ${component})
        endif()
    endif()
endforeach()
if(_zelvane_missing)
    list(JOIN _zelvane_missing ", " _zelvane_missing)
    set(ZelvaneLoaders_FOUND FALSE)
    set(ZelvaneLoaders_NOT_FOUND_MESSAGE "The installation has no library ${_zelvane_missing}.")
endif()
unset(_zelvane_missing)
