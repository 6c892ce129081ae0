# The Debian package: cpack --config <build>/CPackConfig.cmake writes out/vxt-bnf_<version>_amd64.deb.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vxt-bnf RENAME copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vxt-bnf)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Brimwick)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "BitName file creator for 16-bit PIC24 and dsPIC33 devices")
set(CPACK_PACKAGE_DESCRIPTION
    "Writes the BitName file (.bnf) of a device from its include file and its datasheet, the PDF or its text,\n"
    "with a desktop program (vxt-bnf-tool) and a command line (vxt-bnf).")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_SOURCE_DIR}/out)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brimwick <support@brimwick.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
