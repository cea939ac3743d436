# cmake -DFOLDER=<folder> [-DFRESH=ON] -P run_cache_folder.cmake: removes the test run cache's
# folder and, with FRESH, makes it again, empty but for the marker of the run's start (which the
# programs of the run, all built before it, take for a folder of their own run).
if(NOT FOLDER)
  message(FATAL_ERROR "no FOLDER")
endif()
file(REMOVE_RECURSE "${FOLDER}")
if(FRESH)
  file(MAKE_DIRECTORY "${FOLDER}")
  file(TOUCH "${FOLDER}/run_started")
endif()
