# The game's drawn data, relative to its data directory: the sixteen images tools/art draws into
# assets/ and the window's icon. Sets UPDRAFT_ART_FILES.
set(UPDRAFT_ART_FILES)
foreach(_name IN ITEMS edge_pavement main_pavement beggining flying dead walk1 walk2
                       rocket_warning rocket bottom top laser_off laser_on beam1 beam2 beam3)
    list(APPEND UPDRAFT_ART_FILES assets/${_name}.bmp)
endforeach()
list(APPEND UPDRAFT_ART_FILES icon.bmp)
