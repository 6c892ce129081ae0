# The Debian package: the programs, the PDF reader, the description file, the man page, the bash completion and
# the desktop files where they were installed, and the licence as the package's copyright file.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vxt-bnf RENAME copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DESCRIPTION
    "Writes the BitName file (.bnf) of a device from its include file and its datasheet, the PDF or its text,\n"
    "with a desktop program (vxt-bnf-tool) and a command line (vxt-bnf).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brimwick <support@brimwick.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The PDF library finds the maps of PDFs whose fonts carry no Unicode map of their own in poppler-data.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS poppler-data)
