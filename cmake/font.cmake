# Finds the TrueType file of DejaVu Sans Bold and sets UPDRAFT_FONT_FILE to it. UPDRAFT_FONT, when
# given, wins; otherwise fontconfig is asked. fc-match always answers with some font, so its answer
# only counts when it names DejaVu Sans Bold itself.
set(UPDRAFT_FONT "" CACHE FILEPATH
    "DejaVu Sans Bold TrueType file copied into the data directory as font.ttf (found with fc-match when empty)")

set(_updraft_font_help
    "install Debian's fonts-dejavu-core package (and fontconfig), or set UPDRAFT_FONT to the path of DejaVuSans-Bold.ttf")
if(UPDRAFT_FONT)
    if(NOT EXISTS "${UPDRAFT_FONT}" OR IS_DIRECTORY "${UPDRAFT_FONT}")
        message(FATAL_ERROR "UPDRAFT_FONT: no font file at ${UPDRAFT_FONT}")
    endif()
    set(UPDRAFT_FONT_FILE "${UPDRAFT_FONT}")
else()
    find_program(UPDRAFT_FC_MATCH fc-match)
    if(NOT UPDRAFT_FC_MATCH)
        message(FATAL_ERROR "The font DejaVu Sans Bold cannot be looked up without fontconfig's "
                            "fc-match: ${_updraft_font_help}.")
    endif()
    execute_process(
        COMMAND ${UPDRAFT_FC_MATCH} --format=%{family[0]}|%{style[0]}|%{file} "DejaVu Sans:bold"
        OUTPUT_VARIABLE _updraft_fc_answer
        RESULT_VARIABLE _updraft_fc_status
        ERROR_QUIET)
    string(REPLACE "|" ";" _updraft_fc_fields "${_updraft_fc_answer}")
    list(LENGTH _updraft_fc_fields _updraft_fc_count)
    if(_updraft_fc_status EQUAL 0 AND _updraft_fc_count EQUAL 3)
        list(GET _updraft_fc_fields 0 _updraft_fc_family)
        list(GET _updraft_fc_fields 1 _updraft_fc_style)
        list(GET _updraft_fc_fields 2 _updraft_fc_file)
    endif()
    if(NOT _updraft_fc_family STREQUAL "DejaVu Sans" OR NOT _updraft_fc_style STREQUAL "Bold"
       OR NOT EXISTS "${_updraft_fc_file}")
        if(_updraft_fc_count EQUAL 3)
            set(_updraft_fc_answer "${_updraft_fc_family} ${_updraft_fc_style} (${_updraft_fc_file})")
        else()
            set(_updraft_fc_answer "no font at all")
        endif()
        message(FATAL_ERROR "The font DejaVu Sans Bold is not installed (fontconfig offers "
                            "${_updraft_fc_answer} instead): ${_updraft_font_help}.")
    endif()
    set(UPDRAFT_FONT_FILE "${_updraft_fc_file}")
endif()
message(STATUS "Font: ${UPDRAFT_FONT_FILE}")
