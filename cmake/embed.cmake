# tovi_embed_files(<target> <base> <folder> <include> <namespace> <function>)
# Compiles every file under <base>/<folder> into <target> as a sorted table of (path, bytes), with
# paths relative to <base> ("data/..."), reachable through <function>() in <namespace>; <include>
# is the header that declares it. The files are turned into C++ at build time, so the program
# reads nothing from disk at run time, and editing, adding or removing a file rebuilds the table.
function(tovi_embed_files target base folder include namespace function)
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${base}/${folder}/*)
  set(output ${CMAKE_BINARY_DIR}/generated/${target}_embedded.cpp)
  # A removed file changes no input's time, so the list itself is an input; it is rewritten
  # only when it changes.
  set(manifest ${CMAKE_BINARY_DIR}/generated/${target}_embedded.list)
  file(CONFIGURE OUTPUT ${manifest} CONTENT "${inputs}")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DBASE=${base} -DFOLDER=${folder} -DOUTPUT=${output}
            -DINCLUDE=${include} -DNAMESPACE=${namespace} -DFUNCTION=${function}
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_files.cmake
    DEPENDS ${inputs} ${manifest} ${PROJECT_SOURCE_DIR}/cmake/embed_files.cmake
    COMMENT "Embedding the files under ${folder}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
