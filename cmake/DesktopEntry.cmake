# Included at configure and at install time.

# Writes the menu entry from its template for an install under prefix. The entry runs the
# launcher by its full path, since a desktop session need not have the games folder on its
# PATH.
function(blitzstopp_desktop_entry template output prefix games_dir)
    cmake_path(ABSOLUTE_PATH games_dir BASE_DIRECTORY "${prefix}" OUTPUT_VARIABLE launcher)
    string(APPEND launcher /blitzstopp-launcher)
    configure_file("${template}" "${output}" @ONLY)
endfunction()
