# Run by cpack before each package (CPACK_PRE_BUILD_SCRIPTS), once the files
# are in its staging folder: every program there signed (sign.py).
file(GLOB_RECURSE programs ${CPACK_TEMPORARY_DIRECTORY}/*.exe)
execute_process(COMMAND ${CPACK_TESTIROVANIE_SIGN} ${programs} COMMAND_ERROR_IS_FATAL ANY)
