# blitzstopp_script_test(NAME name SCRIPT file LABEL label TIMEOUT seconds
#                        [ARGS arg...] [ENVIRONMENT VAR=value...])
# A Python test of the real program in a D-Bus session of its own, run by Debian's own
# Python (with pyatspi and numpy, whatever else comes first on PATH). The script imports
# the package tests/kit/support and finds the program, its sample cues and the build folder
# in the environment.
function(blitzstopp_script_test)
    cmake_parse_arguments(PARSE_ARGV 0 test "" "NAME;SCRIPT;LABEL;TIMEOUT" "ARGS;ENVIRONMENT")
    cmake_path(ABSOLUTE_PATH test_SCRIPT BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    add_test(NAME ${test_NAME}
        COMMAND dbus-run-session -- /usr/bin/python3 ${test_SCRIPT} ${test_ARGS})
    set(environment
        PYTHONPATH=${PROJECT_SOURCE_DIR}/tests/kit
        BLITZSTOPP_PROGRAM=$<TARGET_FILE:blitzstopp>
        BLITZSTOPP_CUES=${PROJECT_BINARY_DIR}/cues
        BLITZSTOPP_BUILD=${PROJECT_BINARY_DIR}
        ${test_ENVIRONMENT})
    set_tests_properties(${test_NAME} PROPERTIES
        LABELS ${test_LABEL} TIMEOUT ${test_TIMEOUT} ENVIRONMENT "${environment}")
endfunction()
