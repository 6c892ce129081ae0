# The packages of the build, made by cpack --config <build>/CPackConfig.cmake:
#   a Linux build: the Debian package, out/vxt-bnf_<version>_amd64.deb;
#   a Windows build: the zip vxt-bnf-<version>-win64.zip, of one folder of that name (scripts/windows.sh).
set(CPACK_PACKAGE_NAME vxt-bnf)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Brimwick)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "BitName file creator for 16-bit PIC24 and dsPIC33 devices")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_SOURCE_DIR}/out)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)  # the debugging information stays in the build folder

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows_zip.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/debian_package.cmake)
endif()
include(CPack)
