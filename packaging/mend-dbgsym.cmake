# Run by CPack once it has made the packages, before it copies them out of its staging
# folder: mends every -dbgsym package it made (see mend-dbgsym for what and why).
set(ddebs ${CPACK_PACKAGE_FILES})
list(FILTER ddebs INCLUDE REGEX "\\.ddeb$")
message(STATUS "mend-dbgsym: ${CPACK_PACKAGE_FILES}")
if(ddebs)
    execute_process(COMMAND "${CMAKE_CURRENT_LIST_DIR}/mend-dbgsym" ${ddebs} COMMAND_ERROR_IS_FATAL ANY)
endif()
