# Installed layout (prefix /usr/local or /usr):
#   lib/tarvo/<program>          the programs, in their private program folder
#   lib/tarvo/plugins/*.tvr      the plug-ins, beside them as the programs expect
#   bin/<program>                a relative symbolic link to lib/tarvo/<program>
#   share/applications, share/metainfo, share/icons/hicolor   the desktop files
include(GNUInstallDirs)

set(TARVO_INSTALL_PROGRAM_DIR "lib/tarvo" CACHE STRING
    "The programs' private folder, relative to the install prefix")

# Installs one executable into the program folder and puts a link to it on
# the PATH. Another program beside tarvo needs nothing but this one call.
function(tarvo_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${TARVO_INSTALL_PROGRAM_DIR})
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  file(RELATIVE_PATH relative /${CMAKE_INSTALL_BINDIR} /${TARVO_INSTALL_PROGRAM_DIR}/${name})
  set(link ${CMAKE_BINARY_DIR}/install-links/${name})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
  file(CREATE_LINK ${relative} ${link} SYMBOLIC)
  # A link is installed as a link.
  install(FILES ${link} DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# Installs a plug-in where the programs look for it.
function(tarvo_install_plugin target)
  install(TARGETS ${target} LIBRARY DESTINATION ${TARVO_INSTALL_PROGRAM_DIR}/plugins)
endfunction()
