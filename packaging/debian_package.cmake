# The Debian package (`make package`): the install tree above under /usr,
# the libraries the program needs at run time, and a udev reload when the
# rule arrives or leaves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tallix)
set(CPACK_PACKAGE_VERSION ${TALLIX_PACKAGE_VERSION})
set(CPACK_PACKAGE_CONTACT ${TALLIX_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "quiz-bowl buzzer console for USB buzzers")
set(CPACK_PACKAGE_DESCRIPTION
"Tallix runs a quiz-bowl game on one computer. Players ring in on Buzz!
receivers and twelve-button USB arcade encoders; the moderator uses a small
always-on-top window or the terminal. Lockout, Queue and Check modes, lamps
in the buzzers, a chime per unit and spoken player numbers.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TALLIX_HOMEPAGE})
# dpkg-shlibdeps reads the libraries the binary links against...
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# ...but not libGL, which SDL loads only when it opens the OpenGL window.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1")
# Speech and the window's font are optional: without them the game goes on.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "espeak-ng | speech-dispatcher, fonts-dejavu-core")

# One script serves as both postinst and postrm.
foreach(script postinst postrm)
  configure_file(debian/reload-udev-rules debian/${script} COPYONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_BINARY_DIR}/debian/postinst
  ${CMAKE_CURRENT_BINARY_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
