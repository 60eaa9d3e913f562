# CPack's External generator runs this with the installed files staged: it makes the Windows
# installer of them and hands it back to CPack.
set(msi "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi")
execute_process(
  COMMAND ${CMAKE_COMMAND} -DARCHITECTURE=${CPACK_RUVEX_ARCHITECTURE}
    -DVERSION=${CPACK_PACKAGE_VERSION} -DFILES=${CPACK_TEMPORARY_DIRECTORY} -DOUTPUT=${msi}
    -P ${CMAKE_CURRENT_LIST_DIR}/make-msi.cmake
  COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_EXTERNAL_BUILT_PACKAGES "${msi}")
