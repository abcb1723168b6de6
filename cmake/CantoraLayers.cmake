# The client is built in layers, each its own library that links only the layers below it:
# engine -> host -> framework (toolkit and widgets) -> session -> screens -> desktop.
#
# cantora_layer_include_root(TARGET FOLDER SOURCE_DIR)
# Gives TARGET an include root of its own in the build tree that holds just one folder,
# FOLDER, a link to SOURCE_DIR. A layer sees the roots of the layers it links and no others,
# so an include of a higher layer's header ("session/DataManager.h" from the framework)
# fails to compile instead of quietly reaching upwards.
function(cantora_layer_include_root target folder source_dir)
    set(root ${PROJECT_BINARY_DIR}/include-roots/${target})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${source_dir} ${root}/${folder} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()
