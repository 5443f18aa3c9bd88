# A manual page names the same long options as its program's --help: every option the
# program takes is documented, and the page promises none it does not take.
# Usage: cmake -DPROGRAM=<program> -DPAGE=<generated manual page> -P manpageoptions.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help ended with ${status}")
endif()
file(READ ${PAGE} page)
# roff writes a hyphen as \-.
string(REPLACE "\\-" "-" page "${page}")
foreach(text help page)
    string(REGEX MATCHALL "--[a-z][a-z0-9-]*" ${text}_options "${${text}}")
    list(REMOVE_DUPLICATES ${text}_options)
    list(SORT ${text}_options)
endforeach()
set(only_help ${help_options})
list(REMOVE_ITEM only_help ${page_options})
set(only_page ${page_options})
list(REMOVE_ITEM only_page ${help_options})
if(only_help OR only_page)
    message(FATAL_ERROR "${PAGE} and ${PROGRAM} --help differ:\n"
                        "  only in --help: ${only_help}\n  only in the page: ${only_page}")
endif()
message(STATUS "${PAGE}: ${page_options}")
