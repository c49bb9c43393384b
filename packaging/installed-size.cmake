# Run by cpack after it made the Debian package (CPACK_POST_BUILD_SCRIPTS):
# sets Installed-Size as dpkg counts it, each regular file and link rounded
# up to whole KiB and 1 KiB for every other object (the folders). CPack
# counts what a link points to, so the program and talonix-cli, linked
# from /usr/bin, came twice.
find_program(_dpkg_deb dpkg-deb REQUIRED)
foreach(_deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT _deb MATCHES "\\.deb$")
    continue()
  endif()
  set(_tree ${_deb}.tree)
  file(REMOVE_RECURSE ${_tree})
  execute_process(COMMAND ${_dpkg_deb} -R ${_deb} ${_tree} COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE _entries LIST_DIRECTORIES true RELATIVE ${_tree} ${_tree}/*)
  set(_kib 0)
  foreach(_entry IN LISTS _entries)
    if(_entry MATCHES "^DEBIAN(/|$)")
      continue()
    endif()
    set(_path ${_tree}/${_entry})
    if(IS_SYMLINK ${_path} OR IS_DIRECTORY ${_path})
      math(EXPR _kib "${_kib} + 1")
    else()
      file(SIZE ${_path} _bytes)
      math(EXPR _kib "${_kib} + (${_bytes} + 1023) / 1024")
    endif()
  endforeach()
  file(READ ${_tree}/DEBIAN/control _control)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${_kib}\n" _control "${_control}")
  file(WRITE ${_tree}/DEBIAN/control "${_control}")
  execute_process(COMMAND ${_dpkg_deb} --root-owner-group --build ${_tree} ${_deb}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${_tree})
endforeach()
