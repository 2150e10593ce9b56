# The web page: the game compiled to WebAssembly by emscripten, its data packaged into
# updraft.data at the data directory the browser build reads it from, and our own index.html.
# The art is drawn on the build machine: the data is a desktop build's game directory
# (UPDRAFT_WEB_DATA), with the font cut down to the characters the game draws. `cmake --install`
# puts the page in one directory.
set(UPDRAFT_WEB_DATA "" CACHE PATH
    "The game directory of a desktop build, whose drawn art the page takes")
if(NOT EXISTS "${UPDRAFT_WEB_DATA}/icon.bmp" OR NOT IS_DIRECTORY "${UPDRAFT_WEB_DATA}/assets")
    message(FATAL_ERROR
            "UPDRAFT_WEB_DATA: no game directory with drawn art at '${UPDRAFT_WEB_DATA}'")
endif()
# Debian's python3, which has fontTools (fonttools package).
find_program(UPDRAFT_SUBSET_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

include(${PROJECT_SOURCE_DIR}/cmake/art_files.cmake)
list(TRANSFORM UPDRAFT_ART_FILES PREPEND ${UPDRAFT_WEB_DATA}/ OUTPUT_VARIABLE _web_art)
set(_web_data ${PROJECT_BINARY_DIR}/web-data)
set(_web_font ${_web_data}/font.ttf)
set(_web_stamp ${PROJECT_BINARY_DIR}/web-data.stamp)
set(_web_dir ${PROJECT_SOURCE_DIR}/packaging/web)
add_custom_command(
    OUTPUT ${_web_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${_web_data}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${UPDRAFT_WEB_DATA}/assets ${_web_data}/assets
    COMMAND ${CMAKE_COMMAND} -E copy ${UPDRAFT_WEB_DATA}/icon.bmp ${_web_data}/icon.bmp
    COMMAND ${UPDRAFT_SUBSET_PYTHON} ${PROJECT_SOURCE_DIR}/tools/web/subset_font.py
            ${UPDRAFT_FONT_FILE} ${_web_font}
    COMMAND ${CMAKE_COMMAND} -E touch ${_web_stamp}
    DEPENDS ${_web_art} ${PROJECT_SOURCE_DIR}/tools/web/subset_font.py ${UPDRAFT_FONT_FILE}
    COMMENT "Packing the drawn art and the cut-down font for the page"
    VERBATIM)
add_custom_target(updraft-web-data DEPENDS ${_web_stamp})
add_dependencies(updraft updraft-web-data)

# The blocking screen loop runs as it is: with ASYNCIFY, SDL's pauses hand the browser its turn.
# SDL's audio calls two library functions that emscripten leaves out unless asked; their names
# are read from a file, as CMake would escape their '$' for make in the command line.
target_link_options(updraft PRIVATE
    -fexceptions -sASYNCIFY -sALLOW_MEMORY_GROWTH=1
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_web_dir}/library_functions.txt
    -sENVIRONMENT=web -lidbfs.js
    "SHELL:--preload-file ${_web_data}@/${UPDRAFT_DATA_DIR}"
    "SHELL:--pre-js ${_web_dir}/storage.js")
set_target_properties(updraft PROPERTIES
    SUFFIX .js
    LINK_DEPENDS "${_web_stamp};${_web_dir}/storage.js;${_web_dir}/library_functions.txt")

set(_web_out ${UPDRAFT_BINARY_DIR})
install(FILES ${_web_dir}/index.html ${_web_out}/updraft.js ${_web_out}/updraft.wasm
              ${_web_out}/updraft.data
        DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION licenses RENAME updraft.LICENSE)
# The page's font is a modified one: its licence says so above the font's own.
file(READ ${PROJECT_SOURCE_DIR}/font/LICENSE _font_licence)
file(WRITE ${PROJECT_BINARY_DIR}/font.LICENSE
     "The page's font (font.ttf in updraft.data) is DejaVu Sans Bold cut down to the characters\n"
     "the game draws and renamed \"Updraft Web Sans\" by tools/web/subset_font.py, as the\n"
     "Bitstream Vera licence below asks of a modified font.\n\n${_font_licence}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/font/LICENSE)
install(FILES ${PROJECT_BINARY_DIR}/font.LICENSE DESTINATION licenses)
# The libraries compiled into the page, with their licences, from the prefix scripts/deps built
# them into; and emscripten's, whose runtime and C and C++ libraries are compiled in too.
set(UPDRAFT_WEB_PREFIX "" CACHE PATH "Where scripts/deps installed the web build's libraries")
foreach(_licence IN ITEMS SDL2/LICENSE.txt SDL2_ttf/LICENSE.txt freetype/FTL.TXT)
    get_filename_component(_name ${_licence} DIRECTORY)
    install(FILES ${UPDRAFT_WEB_PREFIX}/share/licenses/${_licence}
            DESTINATION licenses RENAME ${_name}.LICENSE)
endforeach()
install(FILES /usr/share/doc/emscripten/copyright DESTINATION licenses RENAME emscripten.LICENSE)
