# Run by CPack before it packs the staged files: gives every file and folder the sources' time
# (SOURCE_DATE_EPOCH), as rpmbuild keeps the times it finds.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(
    COMMAND find "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
    COMMAND_ERROR_IS_FATAL ANY)
endif()
