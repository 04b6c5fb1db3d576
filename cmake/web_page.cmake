# The browser build's page: the engine with the page backend as nuclide3d.js and nuclide3d.wasm,
# the default chart, its data file, its chart set and the help packed into nuclide3d.data, and the
# page's own files (platform/web/page/), all in ${CMAKE_BINARY_DIR}/page, ready for any static
# web server. Included from the top level when the toolchain is Emscripten's.

enable_testing()  # the chart builder's directory declares its test
add_subdirectory(tools)

set(WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
set(WEB_PAGE_SOURCES ${CMAKE_SOURCE_DIR}/platform/web/page)
# Where the program finds its files in the page's memory file system (platform/web/page_session).
set(WEB_DATA_DIR /nuclide3d)

# The data files, each at its own name in the program's directory.
set(web_data_files ${NUCLIDE3D_CHART_SET_FILES} ${HELP_FILES})
set(web_preload)
foreach(file ${web_data_files})
  get_filename_component(name ${file} NAME)
  list(APPEND web_preload "SHELL:--preload-file ${file}@${WEB_DATA_DIR}/${name}")
endforeach()

add_executable(nuclide3d_page shell/web_main.cpp)
set_target_properties(nuclide3d_page PROPERTIES
  OUTPUT_NAME nuclide3d
  RUNTIME_OUTPUT_DIRECTORY ${WEB_PAGE_DIR}
  LINK_DEPENDS "${web_data_files}")
target_compile_options(nuclide3d_page PRIVATE ${NUCLIDE3D_WARNINGS})
target_link_libraries(nuclide3d_page PRIVATE nuclide3d_engine)
add_dependencies(nuclide3d_page chart help_files)
target_link_options(nuclide3d_page PRIVATE
  # The program's waits (the retrace, an idle poll, the help screen's wait for a key) sleep in
  # the browser's event loop and resume where they were.
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  # The one place a run's end is caught.
  "-sEXCEPTION_CATCHING_ALLOWED=[_ZN8platform10RunProgramERKNS_10RunOptionsEPFvvE]"
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  "-sEXPORTED_RUNTIME_METHODS=[ccall]"
  ${web_preload})

# The page's own files beside the program, and the desktop icon as the page's.
file(GLOB WEB_PAGE_FILES CONFIGURE_DEPENDS ${WEB_PAGE_SOURCES}/*)
list(APPEND WEB_PAGE_FILES ${CMAKE_SOURCE_DIR}/packaging/icons/hicolor/64x64/apps/nuclide3d.png)
set(web_page_copies)
foreach(file ${WEB_PAGE_FILES})
  get_filename_component(name ${file} NAME)
  add_custom_command(
    OUTPUT ${WEB_PAGE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${WEB_PAGE_DIR}/${name}
    DEPENDS ${file}
    COMMENT "Copying the page's ${name}")
  list(APPEND web_page_copies ${WEB_PAGE_DIR}/${name})
endforeach()
# The desktop application's screenshots, which its metainfo finds at the site that publishes the
# page (cmake/packaging.cmake).
foreach(name nuclide3d.png nuclide3d-labels.png)
  add_custom_command(
    OUTPUT ${WEB_PAGE_DIR}/screenshots/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/${name}
            ${WEB_PAGE_DIR}/screenshots/${name}
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/${name}
    COMMENT "Copying the screenshot ${name}")
  list(APPEND web_page_copies ${WEB_PAGE_DIR}/screenshots/${name})
endforeach()
add_custom_target(web_page ALL DEPENDS ${web_page_copies} nuclide3d_page)
