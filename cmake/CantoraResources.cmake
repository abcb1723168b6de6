# The resource root that programs and tests use: ${CANTORA_RESOURCE_DIR} in the build tree. It
# holds a symbolic link to every hand-made file under resources/ (so an edited layout shows at
# once, without a build) and, beside them, the pictures that tools/pictures renders. The links
# follow the source tree: the glob is checked at every build, a new file gets its link and a
# removed one loses it.
set(CANTORA_RESOURCE_DIR ${PROJECT_BINARY_DIR}/resources)
set(hand_made_root ${PROJECT_SOURCE_DIR}/resources)

file(GLOB_RECURSE hand_made_files CONFIGURE_DEPENDS RELATIVE ${hand_made_root} ${hand_made_root}/*)
foreach(relative IN LISTS hand_made_files)
    set(link ${CANTORA_RESOURCE_DIR}/${relative})
    if(NOT IS_SYMLINK ${link})
        get_filename_component(link_directory ${link} DIRECTORY)
        file(MAKE_DIRECTORY ${link_directory})
        file(CREATE_LINK ${hand_made_root}/${relative} ${link} SYMBOLIC)
    endif()
endforeach()

# Links whose source file has gone.
file(GLOB_RECURSE mirrored_files LIST_DIRECTORIES false ${CANTORA_RESOURCE_DIR}/*)
foreach(mirrored IN LISTS mirrored_files)
    if(IS_SYMLINK ${mirrored} AND NOT EXISTS ${mirrored})
        file(REMOVE ${mirrored})
    endif()
endforeach()
