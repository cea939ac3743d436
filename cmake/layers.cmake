# The floors of the tree, lowest first. A file may include headers of its own floor and of the
# floors below it, and a library may link libraries of those floors only; a higher floor reaches a
# lower one's callers through signals, registered callbacks and handler interfaces. An entry is a
# top-level folder or a folder below one (a folder that must stand apart from the rest of its
# top-level folder); a path belongs to its longest entry. scripts/check-layers holds the tree to this table (the
# "include_direction" test); a new top-level folder with code takes its place here.
#
# Test code (a tests/ or fuzz/ folder) may also include the test servers and fixtures of
# testing/, which stand on top because they drive the whole program.
set(QRVL_LAYERS
  platform
  base
  src
  tlv
  data_center
  webapi
  shell
  ui
  libs
  browser
  push
  web
  watchlist
  charts
  panels
  plugins
  tools
  res
  app
  testing
  bench
)

# qrvl_write_library_links(<file>): writes one line per link between two of the tree's libraries,
# "<library> <its folder> <linked library> <its folder>", for scripts/check-layers. Call once every
# folder has been added.
function(qrvl_write_library_links out)
  set(lines)
  _qrvl_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
      get_target_property(deps ${target} LINK_LIBRARIES)
    elseif(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${target} INTERFACE_LINK_LIBRARIES)
    else()
      continue()
    endif()
    if(NOT deps)
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${dir})
    foreach(dep IN LISTS deps)
      if(NOT TARGET ${dep})
        continue()
      endif()
      get_target_property(imported ${dep} IMPORTED)
      get_target_property(alias ${dep} ALIASED_TARGET)
      if(imported OR alias)
        continue()
      endif()
      get_target_property(dep_dir ${dep} SOURCE_DIR)
      file(RELATIVE_PATH dep_folder ${CMAKE_SOURCE_DIR} ${dep_dir})
      if(dep_folder MATCHES "^\\.\\./")
        continue()
      endif()
      list(APPEND lines "${target} ${folder} ${dep} ${dep_folder}")
    endforeach()
  endforeach()
  list(JOIN lines "\n" content)
  file(WRITE ${out}.new "${content}\n")
  file(COPY_FILE ${out}.new ${out} ONLY_IF_DIFFERENT)
  file(REMOVE ${out}.new)
endfunction()

function(_qrvl_collect_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _qrvl_collect_targets(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
