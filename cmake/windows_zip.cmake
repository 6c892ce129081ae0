# The Windows zip: one folder vxt-bnf-<version>-win64 holding every program of bin/ (the command line, and the
# desktop program when it is built), stripped, StandardSFR16.txt beside them, the PDF reader with its module and
# the folder poppler-data, and the README.txt for Windows
# users and the licence as LICENSE.txt, both with Windows line ends, so that every editor shows their lines.
# Only the install component "windows_zip" goes into it, not the Linux layout of the other install rules.
install(TARGETS vxt-bnf RUNTIME DESTINATION . COMPONENT windows_zip)
if(TARGET vxt-bnf-tool)
  install(TARGETS vxt-bnf-tool RUNTIME DESTINATION . COMPONENT windows_zip)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/dictionaries/StandardSFR16.txt DESTINATION . COMPONENT windows_zip)
# The PDF reader beside the programs: the reader, its module and poppler's data files.
if(TARGET vxt-pdfread)
  install(TARGETS vxt-pdfread RUNTIME DESTINATION . COMPONENT windows_zip)
  install(TARGETS vxt_pdf_text LIBRARY DESTINATION . COMPONENT windows_zip)
  if(VXT_POPPLER_DATA)
    install(DIRECTORY ${VXT_POPPLER_DATA}/ DESTINATION poppler-data COMPONENT windows_zip)
  endif()
  # The licences of the libraries linked into the module, and the GPL-2 text that poppler-data's names.
  foreach(library poppler freetype)
    set(copyright ${VXT_POPPLER_PREFIX}/share/doc/${library}/copyright)
    if(EXISTS ${copyright})
      install(FILES ${copyright} DESTINATION licences RENAME ${library}-copyright.txt COMPONENT windows_zip)
    endif()
  endforeach()
  if(VXT_POPPLER_DATA AND EXISTS /usr/share/common-licenses/GPL-2)
    install(FILES /usr/share/common-licenses/GPL-2 DESTINATION licences RENAME GPL-2.txt COMPONENT windows_zip)
  endif()
endif()

# vxt_windows_text SOURCE NAME: SOURCE with CR LF line ends and @VERSION@ made the version, installed as NAME.
function(vxt_windows_text source name)
  set(VERSION ${PROJECT_VERSION})
  set(text ${CMAKE_BINARY_DIR}/windows-zip/${name})
  configure_file(${source} ${text} @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${text} DESTINATION . COMPONENT windows_zip)
endfunction()
vxt_windows_text(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt README.txt)
vxt_windows_text(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME vxt-bnf-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};windows_zip;/")
