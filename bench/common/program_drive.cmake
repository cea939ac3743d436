# qrvl_program_bench(NAME <exe> SOURCES <files...>): a bench that drives the built program
# (bench/common/program_drive.h): it finds the program, the simulators' script and the resource
# pack through the source and build folders, and types and clicks through XTest.
function(qrvl_program_bench)
  cmake_parse_arguments(Q "" "NAME" "SOURCES" ${ARGN})
  qrvl_benchmark(NAME ${Q_NAME} SOURCES ${Q_SOURCES} DEPS platform_x11)
  if(TARGET ${Q_NAME})
    target_compile_definitions(${Q_NAME} PRIVATE QRVL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                 QRVL_BINARY_DIR="${CMAKE_BINARY_DIR}")
    find_package(X11 REQUIRED)
    target_link_libraries(${Q_NAME} PRIVATE X11::X11 X11::Xtst)
    # What the drive starts: built with the bench, so that it never finds them missing or old.
    add_dependencies(${Q_NAME} QRVLSearch qrvl_res_pak fake_web_server fake_quote_server fake_push_server)
  endif()
endfunction()
